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
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Tela_Equipamento.h"
#include "abas.h"
#include "application.h"
#include "controlador_teste.h"

// A failed comparison shows the texts as the operator reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// One operator field: where it is, the write slot it queues, and a probe of its lock: the read
// slot its device's refresh shows in it, a value for that slot and the text that value shows.
struct Caso_Campo {
    const char* nome;
    bool no_painel;        // on the main panel, else in its device's detail window
    const char* objeto;    // the field's object name
    int eq;                // its device
    const char* digitado;  // a valid entry
    int slot_sonda;
    long valor_sonda;
    const char* texto_sonda;
};

const Caso_Campo CASOS[] = {
    {"QueltTap", true, "lineEdit_QUELT_TAP", EQ_QUELT, "3", Read_QUELT_TAP_ATUAL, 1077, "P 77"},
    {"OstraTap", true, "lineEdit_OSTRA_TAP", EQ_OSTRA, "2", Read_OSTRA_TAP_ATUAL, 1077, "P 77"},
    {"LumoNivel", true, "lineEdit_LUMO_Nivel", EQ_LUMO, "40", Read_LUMO_NIVEL, 1537, "53.7 % "},
    {"KalderS1", true, "lineEdit_Kalder_Tem_S1", EQ_KALDER, "30", Read_KALDER_TEMP_S2, 1400, "40.0 \u00b0 C"},
    {"ZefraS2", true, "lineEdit_Zefra_S2", EQ_ZEFRA, "10", Read_ZEFRA_GRANDEZA_S2, 1100, "0.1 bar"},
    {"Tavix1Tap", true, "lineEdit_Tavix1_Tap", EQ_TAVIX1, "2", Read_TAVIX1_TAP, 110, "P 10"},
    {"KalderDetalheTC1", false, "lineEdit_Kalder_Cor_Sec_Enr1", EQ_KALDER, "5", Read_KALDER_COR_SEC_TC1, 2480,
     "2.48 A"},
    {"SorelDetalheTC", false, "lineEdit_Sorel_Cor_Sec", EQ_SOREL, "5", Read_SOREL_COR_SEC, 2500, "2.5 A"},
    {"TavixDetalheTP", false, "lineEdit_Tavix1_TP_Fase_A", EQ_TAVIX1, "60", Read_TAVIX1_TENSAO_SEC_A, 12000,
     "120.0 V"},
};

class CampoOperador : public Controlador_Teste_P<Caso_Campo> {
  protected:
    void SetUp() override {
        Controlador_Teste_P<Caso_Campo>::SetUp();
        const Caso_Campo& c = GetParam();
        if (!c.no_painel) app->tela(c.eq).Abre();  // the window that holds the field
        campo_ = Widget<QLineEdit>(c.no_painel ? static_cast<QWidget*>(painel) : app->tela(c.eq).Janela(),
                                   c.objeto);
        ASSERT_NE(campo_, nullptr);
        janela_ = campo_->window();
        janela_->show();
        QApplication::setActiveWindow(janela_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela_));
        Mostra_Abas(campo_);  // its tab in front, where refreshes reach it
        // Another focusable widget of the same window, to move the focus to.
        outro_ = new QLineEdit(janela_);
        outro_->show();
        // The field shows a value as a refresh left it, one its handler would accept.
        campo_->setText(QString::fromLatin1(c.digitado));
        Limpa_Escritas();
    }

    void Limpa_Escritas() {
        for (auto& w : estado().Write_Registro_RS485) w.Flag = false;
    }
    bool Enfileirou() {
        for (const auto& w : estado().Write_Registro_RS485)
            if (w.Flag.load()) return true;
        return false;
    }
    // Whether the field's lock is on: a refresh that has a new value for it leaves its text alone
    // (an unlocked field then shows that value). The slot is put back afterwards.
    bool Travado() {
        const Caso_Campo& c = GetParam();
        const QString texto = campo_->text();
        const QString sonda = QString::fromUtf8(c.texto_sonda);
        EXPECT_NE(texto, sonda) << "the probe cannot tell";
        EXPECT_TRUE(campo_->isVisible());
        const Numero guardado = leitura(c.slot_sonda).Value.load();
        leitura(c.slot_sonda).Value = Numero(c.valor_sonda);
        app->tela(c.eq).Atualiza();
        const bool travado = campo_->text() == texto;
        if (!travado) {
            EXPECT_EQ(campo_->text(), sonda);
        }
        leitura(c.slot_sonda).Value = guardado;
        return travado;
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
    EXPECT_TRUE(Travado());
    Sai();
    EXPECT_FALSE(Enfileirou());
    EXPECT_FALSE(Travado()) << "refreshes must resume";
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
    // Coming back and leaving again without typing does not send it a second time.
    Limpa_Escritas();
    Entra();
    Sai();
    EXPECT_FALSE(Enfileirou());
}

TEST_P(CampoOperador, TypedAndLeftReleasesTheLock) {
    Entra();
    campo_->selectAll();
    QTest::keyClicks(campo_, GetParam().digitado);
    Sai();
    EXPECT_TRUE(Enfileirou());
    EXPECT_FALSE(Travado()) << "refreshes must resume";
}

TEST_P(CampoOperador, ReturnSendsOnceAndTheFocusLossAfterItNothing) {
    Entra();
    campo_->selectAll();
    QTest::keyClicks(campo_, GetParam().digitado);
    QTest::keyClick(campo_, Qt::Key_Return);
    EXPECT_TRUE(Enfileirou());
    Limpa_Escritas();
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
        for (auto& a : estado().Atualiza_Equipamento) a = true;
        app->Manipula_Tela_Apresentacao();
    };
    campo_->setText(QStringLiteral("?"));
    Atualiza();
    // The Kalder's panel temperatures keep their text while the value is under the panel's
    // threshold, and a field on a hidden tab of an open window is left alone: no value shown.
    if (campo_->text() == QStringLiteral("?"))
        GTEST_SKIP() << "the refresh shows no value in this field here";
    const QString mostrado = campo_->text();
    Entra();
    QTest::keyClicks(campo_, "5");
    QTest::keyClick(campo_, Qt::Key_Backspace);
    ASSERT_EQ(campo_->text(), mostrado);
    // No lock here (nothing selected): a locked field would be skipped by the refresh below, its
    // typing would still count and leaving would send.
    ASSERT_TRUE(campo_->isModified());
    Atualiza();
    ASSERT_EQ(campo_->text(), mostrado);
    Sai();
    EXPECT_FALSE(Enfileirou());
}

INSTANTIATE_TEST_SUITE_P(Campos, CampoOperador, ::testing::ValuesIn(CASOS),
                         [](const ::testing::TestParamInfo<Caso_Campo>& i) {
                             return std::string(i.param.nome);
                         });

}  // namespace
