// Standard output captured for the life of the object, or until its lines are taken, so a test
// that stops at a failed assertion leaves no capture behind for the next one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_support.h"

class Console_Capturada {
  public:
    Console_Capturada() { ::testing::internal::CaptureStdout(); }
    ~Console_Capturada() {
        if (capturando_) ::testing::internal::GetCapturedStdout();
    }
    Console_Capturada(const Console_Capturada&) = delete;
    Console_Capturada& operator=(const Console_Capturada&) = delete;

    std::vector<std::string> linhas() {
        if (!capturando_) return {};
        capturando_ = false;
        return scan_test::linhas_de(::testing::internal::GetCapturedStdout());
    }

  private:
    bool capturando_ = true;
};
