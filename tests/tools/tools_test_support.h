// Shared pieces of the tool window tests: a controller with its main panel, console
// capture and window rendering.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "Defaut_Setup.h"
#include "application.h"
#include "controlador_teste.h"

// Collects what is printed on std::cout while it lives.
class Console {
  public:
    Console() : antigo_(std::cout.rdbuf(buf_.rdbuf())) {}
    ~Console() { std::cout.rdbuf(antigo_); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    std::string texto() const { return buf_.str(); }
    void limpa() { buf_.str(""); }

  private:
    std::ostringstream buf_;
    std::streambuf* antigo_;
};

class ToolWindowTest : public Controlador_Teste {};
