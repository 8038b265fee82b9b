// Click filter for widgets without a clicked signal (image labels).
#pragma once

#include <QObject>

class QWidget;

class Filtro_Click : public QObject {
    Q_OBJECT
  public:
    explicit Filtro_Click(QWidget* widget);

    bool eventFilter(QObject* obj, QEvent* event) override;

  signals:
    void clicked();
};

// Makes `widget` clickable: a mouse button released inside it emits the returned filter's
// `clicked` (connect to &Filtro_Click::clicked). The filter is a child of `widget`.
Filtro_Click* clickable(QWidget* widget);
