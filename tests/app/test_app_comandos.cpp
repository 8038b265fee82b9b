// Every command answers: against the case served in the test, on both links. A typed set-point
// shows that its write is queued or on the line until the device takes it, and then the
// readback; a read that was asked before the write went out never puts the old value back on the
// screen (many times through a slow gateway); a write the device refuses is given up with a red
// mark and a note on the status bar. A refused entry is said at the field, with its range, and on
// the status bar, and the field shows the value again.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "Diario_Recente.h"
#include "Equipamentos_Do_Caso.h"
#include "Marca_Campo.h"
#include "caso_servido.h"
#include "controlador_caso.h"
#include "controlador_teste.h"
#include "so_habilita.h"
#include "vivo.h"

namespace {

// The case on both links, only the Quelt and the Lumo polled; the Lumo's level is the field typed in.
class Comandos_No_Caso : public Controlador_No_Caso {
  protected:
    void SetUp() override {
        Controlador_No_Caso::SetUp();
        campo_ = do_painel<QLineEdit>("lineEdit_LUMO_Nivel");
        ASSERT_NE(campo_, nullptr);
    }
    void Digita(const QString& texto) {
        campo_->setFocus();
        campo_->selectAll();  // as the operator does: the refresh leaves the field alone meanwhile
        campo_->setText(texto);
        QTest::keyClick(campo_, Qt::Key_Return);
    }
    bool Vivo() {
        app->Manipula_Tela_Apresentacao();
        return estado().Equipamento_Vivo(EQ_LUMO);
    }
    QString Aviso() { return do_painel<QLabel>("label_Aviso_Operador")->text(); }
    // The level as the device holds it, in %.
    double Nivel_No_Equipamento() { return (caso_.Valor(ADDRESS_LUMO, Read_LUMO_NIVEL) - 1000) / 10.0; }

    QLineEdit* campo_ = nullptr;
};

TEST_P(Comandos_No_Caso, ATypedLevelIsPendingUntilTakenAndTheOldValueNeverComesBack) {
    if (!GetParam()) caso_.Atraso_Tcp(150);  // a slow gateway: a block read is in flight longer
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Vivo(); }, 30000));
    const int vezes = GetParam() ? 3 : 12;
    for (int i = 0; i < vezes; ++i) {
        SCOPED_TRACE(i);
        const double alvo = i % 2 == 0 ? 55.0 : 65.0;
        const QString antes = campo_->text();
        Digita(QString::number(alvo, 'f', 1));
        const QString digitado = campo_->text();
        const Situacao_Campo logo = Situacao_Marcada(campo_);
        EXPECT_TRUE(logo == Situacao_Campo::Na_Fila || logo == Situacao_Campo::Na_Linha) << static_cast<int>(logo);
        EXPECT_FALSE(campo_->toolTip().isEmpty());
        // Until the device holds it and the mark is gone, every refresh shows the typed value.
        bool voltou = false;
        const bool assentou = QTest::qWaitFor(
            [&] {
                app->Manipula_Tela_Apresentacao();
                if (antes != digitado && campo_->text() == antes) voltou = true;
                return Situacao_Marcada(campo_) == Situacao_Campo::Normal && Nivel_No_Equipamento() == alvo &&
                       estado().Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load() == false;
            },
            30000);
        ASSERT_TRUE(assentou);
        EXPECT_FALSE(voltou) << "the old value came back on the screen";
        // The readback: a whole cycle later the field shows the device's value.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                app->Manipula_Tela_Apresentacao();
                if (antes != digitado && campo_->text() == antes) voltou = true;
                return campo_->text().startsWith(QString::number(alvo, 'f', 1));
            },
            30000));
        EXPECT_FALSE(voltou);
    }
}

TEST_P(Comandos_No_Caso, AWriteTheDeviceNeverTakesIsGivenUpWithARedMarkAndANote) {
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Vivo(); }, 30000));
    caso_.Silencia(ADDRESS_LUMO, true);
    Digita(QStringLiteral("60.0"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            app->Manipula_Tela_Apresentacao();
            return Situacao_Marcada(campo_) == Situacao_Campo::Desistiu;
        },
        60000));
    EXPECT_TRUE(campo_->toolTip().contains(QString::fromUtf8("não aceita"))) << campo_->toolTip().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Aviso().isEmpty(); }, 5000));
    EXPECT_TRUE(Aviso().contains(QString::fromUtf8("LUMO · Nível"))) << Aviso().toStdString();
    EXPECT_TRUE(Aviso().contains(QString::fromUtf8("escrita não aceita"))) << Aviso().toStdString();
    // The note goes after a few seconds; the mark stays until the next entry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            app->Manipula_Tela_Apresentacao();
            return Aviso().isEmpty();
        },
        15000));
    EXPECT_EQ(Situacao_Marcada(campo_), Situacao_Campo::Desistiu);
}

INSTANTIATE_TEST_SUITE_P(Links, Comandos_No_Caso, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "serial" : "gateway"; });

// A refused entry is said at the field (its range named) and on the status bar; the field shows
// the value again and nothing is queued. The console line stays as it was.
struct Caso_Recusa {
    const char* nome;
    const char* digitado;
    const char* porque;
};

class Entrada_Recusada : public Controlador_Teste_P<Caso_Recusa> {};

TEST_P(Entrada_Recusada, IsSaidAtTheFieldAndOnTheStatusBar) {
    const Caso_Recusa& c = GetParam();
    QLineEdit* campo = do_painel<QLineEdit>("lineEdit_LUMO_Nivel");
    atualiza(EQ_LUMO);
    const QString mostrado = campo->text();
    ASSERT_FALSE(mostrado.isEmpty());
    campo->setFocus();
    campo->selectAll();
    campo->setText(QString::fromUtf8(c.digitado));
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(campo->text(), mostrado);
    EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Recusada);
    EXPECT_TRUE(campo->toolTip().contains(QString::fromUtf8(c.porque))) << campo->toolTip().toStdString();
    EXPECT_TRUE(campo->toolTip().contains(QString::fromUtf8("Faixa: 0.0 a 150.0 %"))) << campo->toolTip().toStdString();
    const QString aviso = do_painel<QLabel>("label_Aviso_Operador")->text();
    EXPECT_TRUE(aviso.contains(QString::fromUtf8("LUMO · Nível"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QString::fromUtf8(c.porque))) << aviso.toStdString();
    EXPECT_FALSE(escrita(Write_LUMO_NIVEL).Flag.load());
    // The refresh keeps saying it until the next entry; an accepted one is pending instead.
    atualiza(EQ_LUMO);
    EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Recusada);
    campo->selectAll();
    campo->setText(QStringLiteral("70.0"));
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_TRUE(escrita(Write_LUMO_NIVEL).Flag.load());
    EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Na_Fila);
}

INSTANTIATE_TEST_SUITE_P(Casos, Entrada_Recusada,
                         ::testing::Values(Caso_Recusa{"NotANumber", "abc", "somente número"},
                                           Caso_Recusa{"OutOfRange", "500", "valor fora da faixa"}),
                         [](const ::testing::TestParamInfo<Caso_Recusa>& i) { return std::string(i.param.nome); });

// An operator's typed set-point goes to the journal in the panel's words.
class Diario_Da_Escrita : public Controlador_Teste {};

TEST_F(Diario_Da_Escrita, ATypedSetPointReadsAsThePanelShowsIt) {
    QLineEdit* campo = do_painel<QLineEdit>("lineEdit_Kalder_Tem_S1");  // "Temp. Óleo"
    campo->setFocus();
    campo->selectAll();
    campo->setText(QStringLiteral("55"));
    QTest::keyClick(campo, Qt::Key_Return);
    Evento achado;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Evento& e : app->diario().Eventos())
                if (e.tipo == Evento::Tipo::Escrita) {
                    achado = e;
                    return true;
                }
            return false;
        },
        5000));
    EXPECT_EQ(achado.texto, "Kalder · Temp. Óleo = 55.0 °C");
    EXPECT_EQ(achado.detalhe, "Enfileirada · registro 53, valor 1550");
    EXPECT_EQ(achado.equipamento_nome, "Kalder");
}

// A command button answers as a field does: "Liga Gr 1" shows its write queued, on the line and
// given up; the next command clears the last word.
TEST_F(Diario_Da_Escrita, ACommandButtonShowsItsWriteUntilTheDeviceTakesIt) {
    QPushButton* grupo = do_painel<QPushButton>("pushButton_Kalder_Ventilcao_Gr1");
    Torna_Vivo(estado(), EQ_KALDER);
    QTest::mouseClick(grupo, Qt::LeftButton);
    Write_Registro_Dic& w = escrita(Write_KALDER_RESF);
    ASSERT_TRUE(w.Flag.load());
    app->Manipula_Tela_Apresentacao();
    EXPECT_EQ(Situacao_Marcada(grupo), Situacao_Campo::Na_Fila);
    EXPECT_EQ(grupo->toolTip(), Texto_Situacao(Situacao_Campo::Na_Fila));
    w.Na_Linha = w.Pedido.load();
    atualiza(EQ_KALDER);
    EXPECT_EQ(Situacao_Marcada(grupo), Situacao_Campo::Na_Linha);
    w.Na_Linha = 0;
    w.Flag = false;  // taken
    atualiza(EQ_KALDER);
    EXPECT_EQ(Situacao_Marcada(grupo), Situacao_Campo::Normal);
    QTest::mouseClick(grupo, Qt::LeftButton);
    w.Flag = false;
    w.Desistido = w.Pedido.load();  // given up
    atualiza(EQ_KALDER);
    EXPECT_EQ(Situacao_Marcada(grupo), Situacao_Campo::Desistiu);
    QTest::mouseClick(grupo, Qt::LeftButton);
    atualiza(EQ_KALDER);
    EXPECT_EQ(Situacao_Marcada(grupo), Situacao_Campo::Na_Fila);
}

}  // namespace
