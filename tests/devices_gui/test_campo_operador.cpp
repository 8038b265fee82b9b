// When an operator field sends its value: Return always, a focus loss only after typing. A field
// that was only clicked into sends nothing and gives its text back to the refreshes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "controlador_teste.h"
#include "ui_Display_Kalder.h"
#include "ui_Display_Sorel1.h"
#include "ui_Display_Tavix_TR1.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// One operator field: where it is, the lock its selection sets and the write slot it queues.
struct Caso_Campo {
    const char* nome;
    std::function<QLineEdit*(VisualizerApp&)> campo;
    std::function<void(VisualizerApp&)> abre;  // shows the window that holds the field
    bool* trava;
    const char* digitado;  // a valid entry
};

void Painel(VisualizerApp&) {}

const Caso_Campo CASOS[] = {
    {"QueltTap", [](VisualizerApp& a) { return a.App_show->lineEdit_QUELT_TAP; }, Painel, &Set_QUELT_TAP, "3"},
    {"OstraTap", [](VisualizerApp& a) { return a.App_show->lineEdit_OSTRA_TAP; }, Painel, &Set_OSTRA_TAP, "2"},
    {"LumoNivel", [](VisualizerApp& a) { return a.App_show->lineEdit_LUMO_Nivel; }, Painel, &Set_LUMO_Nivel, "40"},
    {"KalderS1", [](VisualizerApp& a) { return a.App_show->lineEdit_Kalder_Tem_S1; }, Painel,
     &Set_KALDER_Temp_S1, "30"},
    {"ZefraS2", [](VisualizerApp& a) { return a.App_show->lineEdit_Zefra_S2; }, Painel, &Set_ZEFRA_Sensor_2, "10"},
    {"Tavix1Tap", [](VisualizerApp& a) { return a.App_show->lineEdit_Tavix1_Tap; }, Painel, &Set_TAVIX1_TAP, "2"},
    {"KalderDetalheTC1", [](VisualizerApp& a) { return a.App_Kalder->lineEdit_Kalder_Cor_Sec_Enr1; },
     [](VisualizerApp& a) { a.show_Tela_Scan_Kalder(); }, &Set_KALDER_TC1, "5"},
    {"SorelDetalheTC", [](VisualizerApp& a) { return a.App_Sorel->lineEdit_Sorel_Cor_Sec; },
     [](VisualizerApp& a) { a.show_Tela_Scan_Sorel(); }, &Set_Sorel_Cor_TC, "5"},
    {"TavixDetalheTP", [](VisualizerApp& a) { return a.App_TAVIX_M->lineEdit_Tavix1_TP_Fase_A; },
     [](VisualizerApp& a) { a.show_Tela_Scan_TAVIX_Mestre(); }, &Set_TAVIX1_TP_A, "60"},
};

class CampoOperador : public Controlador_Teste_P<Caso_Campo> {
  protected:
    void SetUp() override {
        Controlador_Teste_P<Caso_Campo>::SetUp();
        const Caso_Campo& c = GetParam();
        c.abre(*app);
        campo_ = c.campo(*app);
        janela_ = campo_->window();
        janela_->show();
        QApplication::setActiveWindow(janela_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela_));
        // Another focusable widget of the same window, to move the focus to.
        outro_ = new QLineEdit(janela_);
        outro_->show();
        // The field shows a value as a refresh left it, one its handler would accept.
        campo_->setText(QString::fromLatin1(c.digitado));
        for (auto& w : Write_Registro_RS485) w.Flag = false;
    }

    static bool Enfileirou() {
        for (const auto& w : Write_Registro_RS485)
            if (w.Flag.load()) return true;
        return false;
    }
    void Entra() {
        campo_->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(campo_->hasFocus());
    }
    void Sai() {
        outro_->setFocus(Qt::MouseFocusReason);
        ASSERT_FALSE(campo_->hasFocus());
    }

    QLineEdit* campo_ = nullptr;
    QWidget* janela_ = nullptr;
    QLineEdit* outro_ = nullptr;
};

TEST_P(CampoOperador, OnlyClickedSendsNothingAndReleasesTheLock) {
    Entra();
    campo_->selectAll();  // a click that selects the text sets the lock
    EXPECT_TRUE(*GetParam().trava);
    Sai();
    EXPECT_FALSE(Enfileirou());
    EXPECT_FALSE(*GetParam().trava) << "refreshes must resume";
    // Again, without a selection.
    Entra();
    Sai();
    EXPECT_FALSE(Enfileirou());
}

TEST_P(CampoOperador, TypedAndLeftIsSentOnce) {
    Entra();
    campo_->selectAll();
    QTest::keyClicks(campo_, GetParam().digitado);
    Sai();
    EXPECT_TRUE(Enfileirou());
    EXPECT_FALSE(*GetParam().trava);
    // Coming back and leaving again without typing does not send it a second time.
    for (auto& w : Write_Registro_RS485) w.Flag = false;
    Entra();
    Sai();
    EXPECT_FALSE(Enfileirou());
}

TEST_P(CampoOperador, ReturnSendsOnceAndTheFocusLossAfterItNothing) {
    Entra();
    campo_->selectAll();
    QTest::keyClicks(campo_, GetParam().digitado);
    QTest::keyClick(campo_, Qt::Key_Return);
    EXPECT_TRUE(Enfileirou());
    for (auto& w : Write_Registro_RS485) w.Flag = false;
    Sai();
    EXPECT_FALSE(Enfileirou());
}

TEST_P(CampoOperador, ReturnOnTheShownTextSendsItAsBefore) {
    Entra();
    QTest::keyClick(campo_, Qt::Key_Enter);
    EXPECT_TRUE(Enfileirou());
}

// Typed into without a selection (no lock, so refreshes go on), then put back to the shown text:
// a refresh that shows the field's value, even the same text, ends "typed since it last showed a
// value", so leaving the field sends nothing.
TEST_P(CampoOperador, RefreshShowingTheSameTextEndsTheTyping) {
    auto Atualiza = [this] {
        for (auto& a : Atualiza_Equipamento) a = true;
        app->Manipula_Tela_Apresentacao();
    };
    campo_->setText(QStringLiteral("?"));
    Atualiza();
    // The Kalder's panel temperatures keep their text while the value is under the panel's
    // threshold, and a field on a hidden tab of an open window is left alone: no value shown.
    if (campo_->text() == QStringLiteral("?")) GTEST_SKIP() << "the refresh shows no value in this field here";
    const QString mostrado = campo_->text();
    Entra();
    QTest::keyClicks(campo_, "5");
    QTest::keyClick(campo_, Qt::Key_Backspace);
    ASSERT_EQ(campo_->text(), mostrado);
    ASSERT_FALSE(*GetParam().trava);
    ASSERT_TRUE(campo_->isModified());
    Atualiza();
    ASSERT_EQ(campo_->text(), mostrado);
    Sai();
    EXPECT_FALSE(Enfileirou());
}

INSTANTIATE_TEST_SUITE_P(Campos, CampoOperador, ::testing::ValuesIn(CASOS),
                         [](const ::testing::TestParamInfo<Caso_Campo>& i) { return std::string(i.param.nome); });

}  // namespace
