// Controller and main panel: status bar, polling controls, refresh dispatch, health LEDs,
// load demand writes and the click filter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <vector>

#include "Config_Port.h"
#include "Config_Time_Pull.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Marca_Campo.h"
#include "Statistica_Lista.h"
#include "Tela_Kalder.h"
#include "Tela_Zefra.h"
#include "application.h"
#include "clickable.h"
#include "controlador_teste.h"
#include "supervisorio_Modbus.h"
#include "vivo.h"

namespace {

// Shared fixture for the controller tests, reused by the parameterised suites for polling, LEDs,
// load demand and interrupted edits. On top of the base fixture's application and main panel it
// supplies a pseudo-terminal as the serial line, so a test can trigger Play and get a port that
// opens without any hardware.
class ControllerTest : public Controlador_Teste {
  protected:
    // A fatal failure in here skips the test body, but googletest still runs TearDown, which is
    // why the clean-up has to cope with a half-finished set-up.
    void SetUp() override {
        // Lowered before the base set-up runs, so whatever that set-up builds or starts already
        // finds the short waits.
        escala_esperas = 0.01;
        Controlador_Teste::SetUp();
        // Play starts the real scan task: give it a line that opens (a pty nobody answers on),
        // so polling stays on until the test stops it, and keep its waits short.
        char nome[128] = {};
        int escravo = -1;
        // openpty opens both ends and writes the slave's device path into nome. The program opens
        // the line itself by that path, so the slave descriptor is closed at once; the master has
        // to stay open, because the slave cannot be opened once its master is gone.
        ASSERT_EQ(::openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
        ::close(escravo);
        // The link settings have to be in place before a test triggers Play, since the scan task
        // opens the port from them. The short time-out matters because each request on this line
        // goes unanswered.
        app->link().Set_SerialEnable(true);
        app->link().Set_SerialPort(nome);
        app->link().Set_TimeOut(0.05);
    }
    // The order matters: the base tear-down goes first, while the line still exists, and the
    // master is closed after it. Closing the master earlier would hang up the port under a task
    // that may still be using it.
    void TearDown() override {
        Controlador_Teste::TearDown();  // waits for the scan task
        if (mestre >= 0) ::close(mestre);
    }

    QAction* acao(const char* nome) { return do_painel<QAction>(nome); }
    QLabel* led(const char* nome) { return do_painel<QLabel>(nome); }
    // tela() hands back the common screen type, and static_cast does not check the real one. The
    // device id and the class named in the cast must therefore agree; a mismatch compiles and then
    // reads the wrong object.
    Tela_Kalder& kalder() { return static_cast<Tela_Kalder&>(app->tela(EQ_KALDER)); }
    Tela_Zefra& zefra() { return static_cast<Tela_Zefra&>(app->tela(EQ_ZEFRA)); }

    // Master end of the pseudo-terminal. It stays at -1 until openpty succeeds, and TearDown uses
    // that to know whether there is a descriptor to close.
    int mestre = -1;
};

// ---- Status bar -------------------------------------------------------------------

TEST_F(ControllerTest, StatusBarHoldsTwelvePairsInOrderThenTheChoice) {
    struct Par {
        const char* label_name;
        const char* field_name;
        const char* texto;
    };
    // The order of the rows is part of the check: the loop below expects each pair to stand to the
    // right of the row before it.
    const std::vector<Par> esperado = {
        {"label_Status_Super", "lineEdit_Status_Super", "Status: "},
        {"label_Status_Kalder", "lineEdit_Status_Kalder", "Kalder: "},
        {"label_Status_TAVIX1", "lineEdit_Status_TAVIX1", "TAVIX Tr1: "},
        {"label_Status_TAVIX2", "lineEdit_Status_TAVIX2", "TAVIX Tr2: "},
        {"label_Status_Sorel", "lineEdit_Status_Sorel", "Sorel 1: "},
        {"label_Status_LUMO", "lineEdit_Status_LUMO", "LUMO: "},
        {"label_Status_OSTRA", "lineEdit_Status_OSTRA", "OSTRA: "},
        {"label_Status_QUELT", "lineEdit_Status_QUELT", "QUELT: "},
        {"label_Status_Zefra", "lineEdit_Status_Zefra", "Zefra: "},
        {"label_Status_FIORA", "lineEdit_Status_FIORA", "FIORA: "},
        {"label_Status_WEXA", "lineEdit_Status_WEXA", "WEXA: "},
        {"label_Status_HYLO", "lineEdit_Status_HYLO", "HYLO: "},
    };
    QStatusBar* barra = painel->statusBar();
    // Positions are only meaningful once the layout has been done, so the pending events are
    // handled before any x() is read.
    QApplication::processEvents();
    // Starts at -1 so that a first label standing at x = 0 still passes the strict comparison.
    // From then on it holds the x of the last field seen, and the choice box at the end is
    // compared with the last pair.
    int x_anterior = -1;
    for (const Par& p : esperado) {
        SCOPED_TRACE(p.label_name);
        QLabel* label = do_painel<QLabel>(p.label_name);
        QLineEdit* field = do_painel<QLineEdit>(p.field_name);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(p.texto));
        EXPECT_EQ(label->parentWidget(), barra);
        EXPECT_EQ(field->parentWidget(), barra);
        // left to right: label, then its field, then the next pair
        EXPECT_GT(label->x(), x_anterior);
        EXPECT_GT(field->x(), label->x());
        x_anterior = field->x();
    }
    QComboBox* escolha = do_painel<QComboBox>("comboBox_Status_Escolha");
    ASSERT_NE(escolha, nullptr);
    EXPECT_EQ(escolha->parentWidget(), barra);
    EXPECT_GT(escolha->x(), x_anterior);
}

TEST_F(ControllerTest, StatusFieldStartsOffLineWhiteOnRedAndDeviceFieldsEmpty) {
    QLineEdit* s = do_painel<QLineEdit>("lineEdit_Status_Super");
    EXPECT_EQ(s->text(), "Off Line");
    // Style sheets are compared as plain text, so line breaks and semicolons count. This starting
    // text ends in a semicolon, while the one set by Stop, checked further down, does not.
    EXPECT_EQ(s->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);");
    EXPECT_EQ(s->font().pointSize(), 10);
    EXPECT_TRUE(s->font().bold());
    // alignment() may also carry a vertical flag, so the horizontal bit is masked out before
    // comparing.
    EXPECT_EQ(s->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    for (const char* nome : {"lineEdit_Status_Kalder", "lineEdit_Status_TAVIX1", "lineEdit_Status_TAVIX2",
                             "lineEdit_Status_Sorel", "lineEdit_Status_LUMO", "lineEdit_Status_OSTRA",
                             "lineEdit_Status_QUELT", "lineEdit_Status_Zefra", "lineEdit_Status_FIORA",
                             "lineEdit_Status_WEXA", "lineEdit_Status_HYLO"})
        EXPECT_TRUE(do_painel<QLineEdit>(nome)->text().isEmpty()) << nome;

    QComboBox* c = do_painel<QComboBox>("comboBox_Status_Escolha");
    ASSERT_EQ(c->count(), 5);
    const char* itens[] = {"Msg. Tx", "Msg. Rx", "Msg Erro", "% Rx", "% Erro"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c->itemText(i), itens[i]);
    // Index 2 counts from zero, so the choice that starts selected is "Msg Erro".
    EXPECT_EQ(c->currentIndex(), 2);
}

// ---- Main panel form --------------------------------------------------------------

TEST_F(ControllerTest, MainPanelStartsMaximisedWithItsWindowProperties) {
    QMainWindow* w = painel;
    EXPECT_TRUE(w->isVisible());
    // windowState() is a set of flags; testing the one bit lets others, such as the active flag,
    // be present too.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->objectName(), "Quiral_Apresentacao");
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Supervisório Norvex"));
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_EQ(w->styleSheet(), "color: rgb(0, 0, 0);\n");
    EXPECT_EQ(do_painel<QWidget>("scrollAreaWidgetContents")->size(), QSize(1908, 946));
    // Only the main panel is on screen at start.
    std::vector<QMainWindow*> janelas = {app->comunicacao().Tela_App_Config(), app->estatistica().Tela_Status(),
                                         app->tempo().Config_Time(), app->janela_erro_porta(),
                                         app->janela_erro_ok()};
    // The sizes must agree before the loop asks for each screen by id. Ids run from 1 to
    // TOTAL_EQUIPAMENTOS inclusive, and each screen has to report the id it was fetched with,
    // which the casts in kalder() and zefra() also lean on.
    ASSERT_EQ(app->telas().size(), Registro_Do_Caso().size());
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        EXPECT_EQ(app->tela(eq).Equipamento(), eq);
        janelas.push_back(app->tela(eq).Janela());
    }
    for (QMainWindow* t : janelas) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->isVisible()) << t->objectName().toStdString();
    }
}

TEST_F(ControllerTest, ValueFieldsShowTheirInitialTexts) {
    struct Caso {
        const char* nome;
        const char* texto;
        bool so_leitura;
    };
    // These are the texts the fields hold before this test asks for any refresh, so they are fixed
    // start-up texts and not formatted readings. That is why comma and point decimals stand side
    // by side, as in "0,600 A" and "0.00 mA". The last column says whether the operator may type
    // in the field.
    const Caso casos[] = {
        {"lineEdit_Kalder_Tem_S2", "24,7 ºC", false},  {"lineEdit_Kalder_Tem_S1", "50,3 ºC", false},
        {"lineEdit_Kalder_Tem_Enr1", "50,3 ºC", true}, {"lineEdit_Kalder_Tem_Enr2", "50,3 ºC", true},
        {"lineEdit_Kalder_Tem_Enr3", "50,3 ºC", true}, {"lineEdit_Tavix1_Tap", "0", false},
        {"lineEdit_Tavix1_Tensao_Carga", "0", false},  {"lineEdit_Tavix1_Desvio_Tensao", "0", true},
        {"lineEdit_Tavix2_Tap", "0", false},           {"lineEdit_Tavix2_Tensao_Carga", "0", false},
        {"lineEdit_Tavix2_Desvio_Tensao", "0", true},  {"lineEdit_Sorel_Tem_S1", "24,7 ºC", false},
        {"lineEdit_Sorel_Tem_S2", "50,3 ºC", false},   {"lineEdit_Sorel_Tem_Enr", "50,3 ºC", true},
        {"lineEdit_LUMO_Nivel", "53,7 %", false},      {"lineEdit_OSTRA_TAP", "P 1", false},
        {"lineEdit_QUELT_TAP", "P 1", false},          {"lineEdit_Zefra_S1", "0,600 A", false},
        {"lineEdit_Zefra_S2", "0,45 bar", false},      {"lineEdit_Zefra_S3", "0,3 %", false},
        {"lineEdit_FIORA_Sensor", "24,7 ºC", true},    {"lineEdit_WEXA_Sensor", "24,7 ºC", true},
        {"lineEdit_WEXA_Corrente", "0.00 mA", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* f = painel->findChild<QLineEdit*>(c.nome);
        // Fatal on purpose: a field renamed in the form ends the test here with its name in the
        // trace, where the next lines would dereference a null pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(f->isReadOnly(), c.so_leitura);
        EXPECT_EQ(f->styleSheet(), "color: rgb(255, 255, 255);\nbackground-color: rgb(0, 0, 0);");
        EXPECT_TRUE(f->font().bold());
        EXPECT_EQ(f->font().pointSize(), 10);
    }
    for (const char* nome : {"lineEdit_Kalder_Tem_S1", "lineEdit_Tavix1_Tensao_Carga", "lineEdit_Tavix2_Tensao_Carga",
                             "lineEdit_Sorel_Tem_S2"})
        EXPECT_EQ(do_painel<QLineEdit>(nome)->maxLength(), 2500) << nome;
}

TEST_F(ControllerTest, TapButtonsStartDisabledAndLoadButtonsEnabled) {
    for (const char* nome : {"pushButton_Tavix1_Up", "pushButton_Tavix1_Low", "pushButton_Tavix2_Up",
                             "pushButton_Tavix2_Low", "pushButton_OSTRA_Up", "pushButton_OSTRA_Low"})
        EXPECT_FALSE(do_painel<QPushButton>(nome)->isEnabled()) << nome;
    // Off too until the Kalder's load step is live.
    app->Manipula_Tela_Apresentacao();
    EXPECT_FALSE(do_painel<QPushButton>("pushButton_Up")->isEnabled());
    EXPECT_FALSE(do_painel<QPushButton>("pushButton_Low")->isEnabled());
    // A step of 3 lies inside the bar's range of 0 to 6, so there is room to move both ways and
    // both buttons can be enabled. The value alone is not enough; the Kalder must also be made
    // live before the tick.
    leitura(Read_KALDER_ST_PERCENTO).Value = Numero(3);
    Torna_Vivo(estado(), EQ_KALDER);
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(do_painel<QPushButton>("pushButton_Up")->isEnabled());
    EXPECT_TRUE(do_painel<QPushButton>("pushButton_Low")->isEnabled());
    // The step drops to 0 and one more tick carries it to the progress bar, whose value is then
    // checked at the bottom of its range.
    leitura(Read_KALDER_ST_PERCENTO).Value = Numero(0);
    app->Manipula_Tela_Apresentacao();
    QProgressBar* barra = do_painel<QProgressBar>("progressBar");
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 6);
    EXPECT_EQ(barra->value(), 0);
}

TEST_F(ControllerTest, MenusHoldTheirEntriesInOrder) {
    struct Menu {
        QMenu* menu;
        const char* titulo;
        std::vector<const char*> entradas;
    };
    // The array order is the expected order on the menu bar, and index 2, Produto, is treated
    // specially below; moving a row means moving that index too.
    const Menu menus[] = {
        {do_painel<QMenu>("menuFile"), "Arquivo", {"Fechar", "Status", "Tendências", "Alarmes"}},
        {do_painel<QMenu>("menuConfigure"), "Configuração", {"Comunicação", "Time"}},
        {do_painel<QMenu>("menuProduto"),
         "Produto",
         {"01 - Monitor de Temperatura - Kalder", "02 - Relé Regulador de Tensão - Mestre",
          "03 - Relé Regulador de Tensão - Seguidor", "04 - Monitor de Temperatuar - Sorel 1",
          "05 - Monitor de Nível de Óleo - LUMO", "06 - Indicador de Posição e Controle de Paralelismo - OSTRA",
          "07 - Indicador de Posição de TAP - QUELT", "08 - Monitor Universal - ZEFRA",
          "09 - Relé de Bolsa e Membrana - HYLO", "10 - Transdutor de Temperatura - FIORA",
          "11 -  Conversor Analogico Digital - WEXA"}},
        {do_painel<QMenu>("menuExibir"), "Exibir", {"Ajustar à janela"}},
        {do_painel<QMenu>("menuRun_Stop"), "Run / Stop", {"Play", "Pause", "Stop"}},
    };
    // The texts as shown, without the mnemonics' marks.
    auto sem_marca = [](QString texto) { return texto.remove(QLatin1Char('&')); };
    const QList<QAction*> barra = do_painel<QMenuBar>("menubar")->actions();
    // Fatal because the loop indexes the bar and the table together, five of each.
    ASSERT_EQ(barra.size(), 5);
    for (int m = 0; m < 5; ++m) {
        const Menu& esperado = menus[m];
        EXPECT_EQ(barra[m]->menu(), esperado.menu);
        EXPECT_EQ(sem_marca(esperado.menu->title()), QString::fromUtf8(esperado.titulo));
        EXPECT_TRUE(esperado.menu->title().contains(QLatin1Char('&'))) << esperado.titulo;
        // The expected list is built per menu. For Produto it grows with the catalogue: from
        // device 12 on, an entry is the id padded to two digits, " - " and the catalogue's
        // description, so id 12 gives a text starting "12 - ". A device added to the catalogue
        // therefore needs no change here, while the first eleven are compared with the literal
        // texts above.
        QStringList entradas;
        for (const char* e : esperado.entradas) entradas << QString::fromUtf8(e);
        // A device after the form's eleven gets its entry at the end of the Produto menu.
        if (m == 2)
            for (int eq = 12; eq <= TOTAL_EQUIPAMENTOS; ++eq)
                entradas << QStringLiteral("%1 - %2").arg(eq, 2, 10, QLatin1Char('0'))
                                .arg(QString::fromUtf8(Catalogo_Do_Caso().Equipamento(eq).descricao));
        const QList<QAction*> acoes = esperado.menu->actions();
        // Equal sizes are a precondition of the next loop, which uses one index for both lists.
        ASSERT_EQ(acoes.size(), entradas.size()) << esperado.titulo;
        for (int i = 0; i < acoes.size(); ++i) EXPECT_EQ(sem_marca(acoes[i]->text()), entradas[i]);
    }
}

// ---- Play / Pause / Stop ----------------------------------------------------------

struct Controles {
    // The values are given by position, in controles() and in the table of transitions alike, so
    // the order of these four members must not change. The first three are whether the menu action
    // is enabled; scan is the polling flag held in the state.
    bool play, pause, stop, scan;
};


// Non-fatal checks, so one run reports each control that differs and not just the first.
void espera(const Controles& c, const Controles& e) {
    EXPECT_EQ(c.play, e.play);
    EXPECT_EQ(c.pause, e.pause);
    EXPECT_EQ(c.stop, e.stop);
    EXPECT_EQ(c.scan, e.scan);
}

// The first three steps are menu actions. FimDaTarefa stands for the scan task ending by itself,
// which has no menu entry, so the test calls the controller's handler directly.
enum class Acao { Play, Pause, Stop, FimDaTarefa };

// One path through the controls: the steps in order, then the state and the status text expected
// after the last of them.
struct Transicao {
    const char* nome;
    std::vector<Acao> passos;
    Controles fim;
    const char* status;
};

// googletest finds this overload by argument lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const Transicao& t, std::ostream* os) { *os << t.nome; }

class PollingControlTest : public ControllerTest, public ::testing::WithParamInterface<Transicao> {
  protected:
    Controles controles() {
        return {acao("action_Play")->isEnabled(), acao("action_Pause")->isEnabled(), acao("action_Stop")->isEnabled(),
                estado().Set_Scan_Equipamento.load()};
    }
};

TEST_P(PollingControlTest, ControlsFollowTheLastCommand) {
    // Each case begins from the stopped state, so the end state can be put down to its own steps:
    // only Play is enabled and polling is off.
    espera(controles(), {true, false, false, false});
    // A step with a menu action leaves menu set and triggers it after the switch; the end of the
    // task acts inside the switch and leaves menu null, so nothing is triggered twice.
    for (Acao a : GetParam().passos) {
        QAction* menu = nullptr;
        switch (a) {
            case Acao::Play: menu = acao("action_Play"); break;
            case Acao::Pause: menu = acao("action_Pause"); break;
            case Acao::Stop: menu = acao("action_Stop"); break;
            case Acao::FimDaTarefa: app->Supervisorio_Pause(); break;
        }
        // Through the menu actions, so the wiring is exercised too.
        if (menu) menu->trigger();
    }
    espera(controles(), GetParam().fim);
    EXPECT_EQ(do_painel<QLineEdit>("lineEdit_Status_Super")->text(), GetParam().status);
}

// The name column becomes part of the test's name, so it has to be unique and hold only letters,
// digits and underscores. Compare the two ways of leaving Play: Pause clears the scan flag but
// keeps Stop enabled and the text "On Line", whereas Stop disables both Pause and Stop and shows
// "Off Line".
INSTANTIATE_TEST_SUITE_P(
    Transicoes, PollingControlTest,
    ::testing::Values(Transicao{"Play", {Acao::Play}, {false, true, true, true}, "On Line"},
                      Transicao{"PlayPause", {Acao::Play, Acao::Pause}, {true, false, true, false}, "On Line"},
                      Transicao{"PlayStop", {Acao::Play, Acao::Stop}, {true, false, false, false}, "Off Line"},
                      // The end of the task always leaves the controls of Stop.
                      Transicao{"PauseThenTaskEnds",
                                {Acao::Play, Acao::Pause, Acao::FimDaTarefa},
                                {true, false, false, false},
                                "Off Line"},
                      Transicao{"TaskFailsWhilePolling", {Acao::Play, Acao::FimDaTarefa}, {true, false, false, false}, "Off Line"},
                      Transicao{"PlayAgainAfterPause", {Acao::Play, Acao::Pause, Acao::Play}, {false, true, true, true}, "On Line"}),
    [](const ::testing::TestParamInfo<Transicao>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, StopPutsInitialValuesBackAndKeepsPendingWrites) {
    // Taken before Play and before the slot is altered, so the comparison after Stop is with the
    // real starting value and address.
    const Numero inicial = leitura(Read_KALDER_TEMP_S1).Value.load();
    const int endereco = leitura(Read_KALDER_TEMP_S1).Address.load();
    acao("action_Play")->trigger();
    // Four kinds of state are disturbed before Stop: a read value, a read address, an enable flag
    // and a queued write. Stop is expected to restore the first two and leave the last two alone,
    // so 1777 and 99 disappear while the enable flag and the queued 5 survive.
    leitura(Read_KALDER_TEMP_S1).Value = Numero(1777);
    leitura(Read_KALDER_TEMP_S1).Address = 99;
    leitura(Read_WEXA).Enable = true;
    estado().Enfileira_Escrita(Write_LUMO_NIVEL, Numero(5), EQ_LUMO);

    acao("action_Stop")->trigger();

    EXPECT_EQ(leitura(Read_KALDER_TEMP_S1).Value.load(), inicial);
    EXPECT_EQ(leitura(Read_KALDER_TEMP_S1).Address.load(), endereco);
    EXPECT_TRUE(leitura(Read_WEXA).Enable.load());  // the operator's choice stays
    EXPECT_TRUE(escrita(Write_LUMO_NIVEL).Flag.load());
    EXPECT_EQ(escrita(Write_LUMO_NIVEL).Value.load(), Numero(5));
    EXPECT_EQ(do_painel<QLineEdit>("lineEdit_Status_Super")->styleSheet(),
              "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)");
}

TEST_F(ControllerTest, EndOfTaskPrintsPause) {
    ::testing::internal::CaptureStdout();
    // The capture begins after the fixture has built the application, so only what this call
    // prints is compared, newline included.
    app->Supervisorio_Pause();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Pause!\n");
}

TEST_F(ControllerTest, WexaReadsStartSwitchedOff) {
    EXPECT_FALSE(leitura(Read_WEXA_READ_CORRENTE_RX).Enable.load());
    EXPECT_TRUE(leitura(Read_KALDER).Enable.load());
    // Besides the single slots, the per-device switch is checked for each id: the Wexa is the one
    // device expected to start off.
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) EXPECT_EQ(estado().Leitura_Habilitada(eq), eq != EQ_WEXA) << eq;
}

// ---- Refresh dispatch -------------------------------------------------------------

TEST_F(ControllerTest, TickClearsEveryRaisedFlagAndLeavesUnusedEntries) {
    // Held by reference because the entries are atomics and cannot be copied. The vector is
    // indexed by device id, hence one entry more than there are devices.
    auto& flags = estado().Atualiza_Equipamento;
    ASSERT_EQ(flags.size(), static_cast<std::size_t>(TOTAL_EQUIPAMENTOS) + 1);  // entry 0 unused
    // Entry 0 is raised along with the rest. It must still be raised after the tick, which shows
    // that the dispatch walks the device ids from 1 and does not simply clear the whole vector.
    for (auto& f : flags) f = true;
    app->Manipula_Tela_Apresentacao();
    for (int i = 1; i <= TOTAL_EQUIPAMENTOS; ++i) EXPECT_FALSE(flags[i].load()) << i;
    EXPECT_TRUE(flags[0].load());

    // A second tick with just two flags up shows that the dispatch goes on working after the first
    // pass, for devices that are not next to each other.
    flags[EQ_SOREL] = true;
    flags[EQ_WEXA] = true;
    app->Manipula_Tela_Apresentacao();
    EXPECT_FALSE(flags[EQ_SOREL].load());
    EXPECT_FALSE(flags[EQ_WEXA].load());
}

TEST_F(ControllerTest, TimerDrivesTheDispatch) {
    EXPECT_EQ(app->relogio().interval(), 10);
    for (auto& f : estado().Atualiza_Equipamento) f = true;
    // The timer is started by hand here. qWaitFor turns the event loop while it polls the
    // condition, which lets the 10 ms timer fire and run the dispatch without the test calling it.
    app->relogio().start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !estado().Atualiza_Equipamento[EQ_KALDER].load(); }, 5000));
}

// ---- Health LEDs ------------------------------------------------------------------

using Led = QPixmap Imagens_Led::*;

// The expected pictures are pointers to members of Imagens_Led and not pixmaps: the cases are
// built before any application exists, so each test applies them to the pictures of its own
// controller.
struct CasoSaude {
    const char* nome;
    int dta, ata;
    Led critico, ruim, bom;
};

void PrintTo(const CasoSaude& c, std::ostream* os) { *os << c.nome; }

class HealthLedTest : public ControllerTest, public ::testing::WithParamInterface<CasoSaude> {};

TEST_P(HealthLedTest, LedsFollowTripThenAlarm) {
    const CasoSaude& c = GetParam();
    const Imagens_Led& leds = app->leds();
    // The comparisons below use cache keys, and a null pixmap's key is 0. With the pictures
    // missing, the keys would match each other and the test would pass without showing anything,
    // so it stops here instead.
    ASSERT_FALSE(leds.Imagem_Led_CZ.isNull()) << "LED pictures missing under Imagem/";
    leitura(Read_KALDER_ST_DTA).Value = Numero(c.dta);
    leitura(Read_KALDER_ST_ATA).Value = Numero(c.ata);
    Torna_Vivo(estado(), EQ_KALDER);
    // With all flags down, a change in the LEDs can only come from the part of the tick that does
    // not depend on them.
    for (auto& f : estado().Atualiza_Equipamento) f = false;
    app->Manipula_Tela_Apresentacao();  // set every tick, flags or not
    // Copies of a QPixmap share their data and its cache key, so equal keys mean the label shows
    // that very picture, with no need to compare pixels.
    auto chave = [](QLabel* l) { return l->pixmap(Qt::ReturnByValue).cacheKey(); };
    EXPECT_EQ(chave(led("Imagem_Quadidade_Critico")), (leds.*c.critico).cacheKey());
    EXPECT_EQ(chave(led("Imagem_Quadidade_Ruim")), (leds.*c.ruim).cacheKey());
    EXPECT_EQ(chave(led("Imagem_Quadidade_Bom")), (leds.*c.bom).cacheKey());
}

// The trip word is looked at before the alarm word. With 1 and 1 only the critical LED is coloured
// and the alarm LED stays on the CZ picture, exactly as with 1 and 0. The value 7 shows that the
// test is for non-zero and not for equality with 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, HealthLedTest,
    ::testing::Values(
        CasoSaude{"Normal", 0, 0, &Imagens_Led::Imagem_Led_CZ, &Imagens_Led::Imagem_Led_CZ, &Imagens_Led::Imagem_Led_VD},
        CasoSaude{"Alarm", 0, 1, &Imagens_Led::Imagem_Led_CZ, &Imagens_Led::Imagem_Led_AM, &Imagens_Led::Imagem_Led_CZ},
        CasoSaude{"Trip", 1, 0, &Imagens_Led::Imagem_Led_VR, &Imagens_Led::Imagem_Led_CZ, &Imagens_Led::Imagem_Led_CZ},
        CasoSaude{"TripOutranksAlarm", 1, 1, &Imagens_Led::Imagem_Led_VR, &Imagens_Led::Imagem_Led_CZ,
                  &Imagens_Led::Imagem_Led_CZ},
        CasoSaude{"AnyNonZeroCounts", 7, 0, &Imagens_Led::Imagem_Led_VR, &Imagens_Led::Imagem_Led_CZ,
                  &Imagens_Led::Imagem_Led_CZ}),
    [](const ::testing::TestParamInfo<CasoSaude>& i) { return std::string(i.param.nome); });

// Unknown is never good: before the first read, while the Kalder is silent, while a status word
// reads bad and after a stop, no LED is lit.
TEST_F(ControllerTest, HealthLedsShowNoColourWhileTheKalderIsNotLive) {
    const Imagens_Led& leds = app->leds();
    // True only if all three labels show the CZ picture; one LED with another picture is enough to
    // fail.
    auto todos_cinza = [&] {
        for (const char* nome : {"Imagem_Quadidade_Critico", "Imagem_Quadidade_Ruim", "Imagem_Quadidade_Bom"})
            if (led(nome)->pixmap(Qt::ReturnByValue).cacheKey() != leds.Imagem_Led_CZ.cacheKey()) return false;
        return true;
    };
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(todos_cinza()) << "before any read";
    Torna_Vivo(estado(), EQ_KALDER);
    app->Manipula_Tela_Apresentacao();
    EXPECT_EQ(led("Imagem_Quadidade_Bom")->pixmap(Qt::ReturnByValue).cacheKey(), leds.Imagem_Led_VD.cacheKey());
    // The value that fails is a temperature, neither the trip nor the alarm word, and still the
    // LEDs must go out: a single unanswered value of the Kalder is enough.
    estado().qualidade.Leitura_Falha(Read_KALDER_TEMP_S1);  // one value of the Kalder not answered
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(todos_cinza()) << "silent";
    // The device is made live again before each further cause, so the causes do not add up and
    // every check concerns the one just introduced.
    Torna_Vivo(estado(), EQ_KALDER);
    estado().qualidade.Leitura_Ruim(Read_KALDER_ST_DTA, Agora_ms());  // the trip word reads 65535
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(todos_cinza()) << "trip word bad";
    Torna_Vivo(estado(), EQ_KALDER);
    estado().Linha_Sem_Resposta = true;
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(todos_cinza()) << "line silent";
    estado().Linha_Sem_Resposta = false;
    Torna_Vivo(estado(), EQ_KALDER);
    estado().Set_Scan_Equipamento = false;
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(todos_cinza()) << "polling stopped";
}

// The load demand acts only on a live load step: its buttons go off and a click queues nothing.
TEST_F(ControllerTest, LoadDemandDoesNotActOnAStepThatIsNotLive) {
    // Called on the screen directly, past the buttons, so the refusal is shown to be in the method
    // itself and not merely in a disabled button.
    zefra().AumentaCarga();
    int pendentes = 0;
    for (const auto& w : estado().Write_Registro_RS485) pendentes += w.Flag.load();
    EXPECT_EQ(pendentes, 0);
    Torna_Vivo(estado(), EQ_KALDER);
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(do_painel<QPushButton>("pushButton_Up")->isEnabled());
    // Only the load step's own slot fails here, and that alone has to switch both buttons off at
    // the next tick.
    estado().qualidade.Leitura_Falha(Read_KALDER_ST_PERCENTO);
    app->Manipula_Tela_Apresentacao();
    EXPECT_FALSE(do_painel<QPushButton>("pushButton_Up")->isEnabled());
    EXPECT_FALSE(do_painel<QPushButton>("pushButton_Low")->isEnabled());
}

TEST_F(ControllerTest, HealthLedsGoBackToGreenWhenTheTripClears) {
    Torna_Vivo(estado(), EQ_KALDER);
    leitura(Read_KALDER_ST_DTA).Value = Numero(1);
    // Called directly, with no tick, so the test follows just this method: first with the trip
    // word at 1, then at 0. The second half also checks that the critical LED goes back, not only
    // that the good one lights.
    kalder().Atualiza_Qualidadede_Vida();
    EXPECT_EQ(led("Imagem_Quadidade_Critico")->pixmap(Qt::ReturnByValue).cacheKey(),
              app->leds().Imagem_Led_VR.cacheKey());
    leitura(Read_KALDER_ST_DTA).Value = Numero(0);
    kalder().Atualiza_Qualidadede_Vida();
    EXPECT_EQ(led("Imagem_Quadidade_Bom")->pixmap(Qt::ReturnByValue).cacheKey(), app->leds().Imagem_Led_VD.cacheKey());
    EXPECT_EQ(led("Imagem_Quadidade_Critico")->pixmap(Qt::ReturnByValue).cacheKey(),
              app->leds().Imagem_Led_CZ.cacheKey());
}

TEST(LedImages, MissingFilesGiveEmptyPicturesAndNothingFails) {
    // An empty folder is made the current one, because the pictures are looked up relative to the
    // working directory. This test uses no fixture: the application has to be built after the
    // change of folder.
    QTemporaryDir vazio;
    ASSERT_TRUE(vazio.isValid());
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(vazio.path()));
    {
        // The inner block ends the application before the working directory is put back and before
        // the temporary folder is removed.
        VisualizerApp app;
        app.show_tela_escolha();
        app.Manipula_Tela_Apresentacao();
        EXPECT_TRUE(app.leds().Imagem_Led_VD.isNull());
        EXPECT_TRUE(Widget<QLabel>(app.janela_principal(), "Imagem_Quadidade_Bom")->pixmap(Qt::ReturnByValue).isNull());
    }
    // The working directory belongs to the whole process, so leaving it changed would make later
    // tests look for the pictures in a folder that no longer exists.
    QDir::setCurrent(antes);
}

// ---- Load demand ------------------------------------------------------------------

struct CasoCarga {
    // One button and the value it should queue for each of the four slots. The four numbers are
    // given by position, in the order lumo, kalder, tavix1, tavix2.
    const char* nome;
    const char* botao;
    int lumo, kalder, tavix1, tavix2;
};

void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nome; }

class LoadDemandTest : public ControllerTest, public ::testing::WithParamInterface<CasoCarga> {};

TEST_P(LoadDemandTest, QueuesFourWritesAndRaisesTheirDevices) {
    const CasoCarga& c = GetParam();
    leitura(Read_KALDER_ST_PERCENTO).Value = Numero(3);  // both buttons can act
    Torna_Vivo(estado(), EQ_KALDER);
    // This tick is what enables the buttons; a disabled button ignores the mouse, and the click
    // below would then queue nothing.
    app->Manipula_Tela_Apresentacao();
    auto& flags = estado().Atualiza_Equipamento;
    // Lowered after the tick and before the click, so any flag found raised later was raised by
    // the click.
    for (auto& f : flags) f = false;
    const Numero lido = leitura(Read_LUMO_NIVEL).Value.load();
    QTest::mouseClick(do_painel<QPushButton>(c.botao), Qt::LeftButton);

    const struct {
        int slot, valor;
    } escritas[] = {{Write_LUMO_NIVEL, c.lumo}, {Write_KALDER_TEMP_S1, c.kalder}, {Write_TAVIX1_TAP, c.tavix1},
                    {Write_TAVIX2_TAP, c.tavix2}};
    for (const auto& e : escritas) {
        SCOPED_TRACE(e.slot);
        const auto& w = escrita(e.slot);
        EXPECT_TRUE(w.Flag.load());
        EXPECT_EQ(w.Value.load(), Numero(e.valor));
        EXPECT_EQ(w.Retry.load(), 3);
    }
    // The loop above shows that the four expected writes are queued; the total of 4 over all slots
    // shows that no other one is.
    int pendentes = 0;
    for (const auto& w : estado().Write_Registro_RS485) pendentes += w.Flag.load();
    EXPECT_EQ(pendentes, 4);
    // The flags are compared in both directions: raised for the four devices written to, and still
    // down for the others, entry 0 included.
    for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
        const bool esperado = i == EQ_LUMO || i == EQ_KALDER || i == EQ_TAVIX1 || i == EQ_TAVIX2;
        EXPECT_EQ(flags[i].load(), esperado) << i;
    }
    EXPECT_EQ(leitura(Read_LUMO_NIVEL).Value.load(), lido);  // no read slot is changed
}

INSTANTIATE_TEST_SUITE_P(Botoes, LoadDemandTest,
                         ::testing::Values(CasoCarga{"Up", "pushButton_Up", 2, 1, 2, 2},
                                           CasoCarga{"Down", "pushButton_Low", 1, 2, 4, 4}),
                         [](const ::testing::TestParamInfo<CasoCarga>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, UpThenDownBeforeAPassLeavesTheValuesOfDown) {
    Torna_Vivo(estado(), EQ_KALDER);
    zefra().AumentaCarga();
    // A write slot holds one value, not a list, so the second command replaces the first. For
    // TAVIX1 the value goes from 2 to 4, and the retry count, lowered here to 1, has to be back at
    // 3: the new value gets its full number of attempts.
    escrita(Write_TAVIX1_TAP).Retry = 1;  // as if a pass had already failed once
    zefra().AbaixaCarga();
    EXPECT_EQ(escrita(Write_LUMO_NIVEL).Value.load(), Numero(1));
    EXPECT_EQ(escrita(Write_KALDER_TEMP_S1).Value.load(), Numero(2));
    EXPECT_EQ(escrita(Write_TAVIX1_TAP).Value.load(), Numero(4));
    EXPECT_EQ(escrita(Write_TAVIX1_TAP).Retry.load(), 3);
    EXPECT_EQ(escrita(Write_TAVIX2_TAP).Value.load(), Numero(4));
}

// ---- Click filter -----------------------------------------------------------------

TEST(Clickable, ReleaseInsideEmitsAndIsConsumed) {
    QLabel led;
    // The size sets the limits used below: with 20 by 20 pixels x runs from 0 to 19, so (5, 5) is
    // inside and (25, 5) is outside.
    led.resize(20, 20);
    led.show();
    // The spy is declared after the label, so it is destroyed first, while the filter it listens
    // to still exists.
    QSignalSpy spy(clickable(&led), &Filtro_Click::clicked);

    QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);  // press alone does nothing
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(25, 5));  // outside the rectangle
    EXPECT_EQ(spy.count(), 1);

    // This event is built by hand and given straight to eventFilter, because its return value is
    // the point: true means that the event is swallowed and does not reach the widget. With
    // another object as target the same event must give false.
    QMouseEvent dentro(QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QLabel outro;
    auto* filtro = clickable(&led);
    EXPECT_TRUE(filtro->eventFilter(&led, &dentro));
    EXPECT_FALSE(filtro->eventFilter(&outro, &dentro));  // only its own widget's events
    // The label is the filter's parent, so Qt deletes the filter together with the widget and the
    // caller has nothing to free.
    EXPECT_EQ(filtro->parent(), &led);
}

// ---- Picture of the panel ---------------------------------------------------------

// The program ends while the operator is typing in a field (of the main panel, of a detail
// window): closing the window ends the edit, and no handler may run on a controller that is going
// (it would read forms already freed).
struct CasoEdicao {
    const char* nome;
    bool no_painel;      // a main-panel field, else one of the Kalder window
    const char* campo;   // its object name
    int slot;            // the slot it writes and whose read value it shows
    long outro_valor;    // a read value that would show another text
};
class FimDuranteEdicaoTest : public ControllerTest, public ::testing::WithParamInterface<CasoEdicao> {};

TEST_P(FimDuranteEdicaoTest, FieldBeingEditedWhenTheProgramEndsSendsNothing) {
    const CasoEdicao& c = GetParam();
    kalder().show_Tela_Scan_Kalder();
    QLineEdit* campo = c.no_painel ? do_painel<QLineEdit>(c.campo) : da_janela<QLineEdit>(EQ_KALDER, c.campo);
    ASSERT_NE(campo, nullptr);
    // The window is shown, activated and its events handled before the focus is set; a field in a
    // hidden or inactive window would not hold the focus the way it does for an operator.
    campo->window()->show();
    campo->window()->activateWindow();
    QApplication::processEvents();
    campo->setFocus();
    campo->selectAll();
    // No Return key follows, so the text stays uncommitted. Only the closing of the window could
    // then end the edit and queue a write.
    QTest::keyClicks(campo, "31");
    QApplication::processEvents();
    // The edit is under way: the field's lock keeps a refresh off the typed text (the field is in
    // view, so a refresh would otherwise write it).
    ASSERT_TRUE(campo->isVisible());
    // The read value is changed and a refresh forced while the field is being edited. If "31" is
    // still there the edit really is open, and the check after the program's end means something;
    // otherwise the test could pass on a field nobody was editing.
    leitura(c.slot).Value = Numero(c.outro_valor);
    atualiza(EQ_KALDER);
    ASSERT_EQ(campo->text(), "31") << "the edit is under way";
    ASSERT_FALSE(escrita(c.slot).Flag.load());
    // Whatever the window's end does to the field happens before the field goes; the state
    // outlives the windows, so what it holds then is what the program's end queued.
    bool enfileirada = false;
    Write_Registro_Dic& w = escrita(c.slot);
    // destroyed is emitted from the base destructor, when the field is no longer a usable line
    // edit. The handler therefore touches only the flag and the write slot it captured, not the
    // field.
    QObject::connect(campo, &QObject::destroyed, [&] { enfileirada = w.Flag.load(); });
    // Drops the controller, and its windows with it, in the middle of the edit. This is the step
    // under test.
    app.reset();
    EXPECT_FALSE(enfileirada);
}

// One field on each kind of window. The slot has to be taken from the table and not from the
// field's name: the panel field ending in Tem_S1 goes with the slot KALDER_TEMP_S2.
INSTANTIATE_TEST_SUITE_P(
    Campos, FimDuranteEdicaoTest,
    ::testing::Values(CasoEdicao{"PanelOilTemperature", true, "lineEdit_Kalder_Tem_S1", Write_KALDER_TEMP_S2, 1300},
                      CasoEdicao{"DetailSecondaryCurrent", false, "lineEdit_Kalder_Cor_Sec_Enr1",
                                 Write_KALDER_COR_SEC_TC1, 2500}),
    [](const ::testing::TestParamInfo<CasoEdicao>& i) { return std::string(i.param.nome); });

TEST_F(ControllerTest, PanelRendersAtItsDesignSize) {
    // The panel starts maximised, so it is put back to normal first; otherwise the requested size
    // might not be taken.
    painel->showNormal();
    painel->resize(1777, 1016);
    app->Manipula_Tela_Apresentacao();
    QApplication::processEvents();
    const QPixmap foto = painel->grab();
    EXPECT_EQ(foto.size(), QSize(1777, 1016));
    // The picture is written only when the environment names a folder. Without it the test still
    // checks that the panel can be drawn at this size, and leaves no file behind.
    const QByteArray destino = qgetenv("NORVEX_BINARY_DIR");
    if (!destino.isEmpty()) foto.save(QString::fromLocal8Bit(destino) + "/main-panel-offscreen.png");
}

// ---- A bad value on a field that only shows it ------------------------------------------------

// A register that answered with an exception or 65535 marks the field that shows it, on the panel or
// in the window, and a good read clears the mark; the other fields of the device stay as they are.
struct Campo_Mostrado {
    // One field and the register behind it. The same object name can exist on the main panel and
    // in a device window, as lineEdit_LUMO_Nivel does, so no_painel decides where it is looked up.
    const char* nome;
    int equipamento;
    int slot;
    bool no_painel;  // on the main panel, else in the device's window
    const char* campo;
    const char* vizinho;  // a field of the same screen showing another register, or none
};
std::ostream& operator<<(std::ostream& o, const Campo_Mostrado& c) { return o << c.nome; }

class Valor_Ruim_Mostrado : public Controlador_Teste_P<Campo_Mostrado> {};

TEST_P(Valor_Ruim_Mostrado, MarksItsFieldUntilAGoodRead) {
    const Campo_Mostrado& c = GetParam();
    // Looked up as a plain QWidget, since the mark and the tooltip do not depend on the kind of
    // field.
    auto campo = [&](const char* nome) {
        return c.no_painel ? do_painel<QWidget>(nome) : da_janela<QWidget>(c.equipamento, nome);
    };
    ASSERT_NE(campo(c.campo), nullptr);
    if (c.vizinho != nullptr) ASSERT_NE(campo(c.vizinho), nullptr);
    auto& q = estado().qualidade;
    // Walks the device's slots from its first one for as long as the catalogue names the same
    // device, which relies on a device's slots being contiguous. All get a good read at 1000, then
    // just the slot under test a bad one at 2000, so a mark on the neighbour could not be blamed
    // on a slot never read.
    for (int n = estado().catalogo().Equipamento(c.equipamento).primeiro_slot;
         estado().catalogo().Equipamento_Do_Slot(n) == c.equipamento; ++n)
        q.Leitura_Boa(n, 1000);
    q.Leitura_Ruim(c.slot, 2000);
    atualiza(c.equipamento);
    EXPECT_EQ(Situacao_Marcada(campo(c.campo)), Situacao_Campo::Falha_Leitura);
    EXPECT_EQ(campo(c.campo)->toolTip(), QString::fromUtf8("Falha de leitura"));
    if (c.vizinho != nullptr) EXPECT_EQ(Situacao_Marcada(campo(c.vizinho)), Situacao_Campo::Normal);
    // A later good read, at 3000, followed by a refresh is all that is needed to remove the mark;
    // the test does nothing else to the field.
    q.Leitura_Boa(c.slot, 3000);
    atualiza(c.equipamento);
    EXPECT_EQ(Situacao_Marcada(campo(c.campo)), Situacao_Campo::Normal);
}

// The neighbour is mostly another register of the same device, which shows that the mark belongs
// to one slot and not to the whole device. On the panel it may belong to another device, as with
// FioraPanel, whose neighbour is a Kalder field. Where it is nullptr the check is skipped.
INSTANTIATE_TEST_SUITE_P(
    Telas, Valor_Ruim_Mostrado,
    ::testing::Values(
        Campo_Mostrado{"SorelLoad", EQ_SOREL, Read_SOREL_CARGA, false, "lineEdit_Sorel_Car", "lineEdit_Sorel_Grad"},
        Campo_Mostrado{"SorelPrimary", EQ_SOREL, Read_SOREL_COR_PRIM, false, "lineEdit_Sorel_Cor_Pri",
                       "lineEdit_Sorel_Car"},
        Campo_Mostrado{"FioraPanel", EQ_FIORA, Read_FIORA_TEMPERATURA, true, "lineEdit_FIORA_Sensor",
                       "lineEdit_Kalder_Tem_S1"},
        Campo_Mostrado{"WexaWindow", EQ_WEXA, Read_WEXA_READ_CORRENTE_RX, false, "lineEdit_WEXA_Valor", nullptr},
        Campo_Mostrado{"WexaPanel", EQ_WEXA, Read_WEXA_READ_CORRENTE_RX, true, "lineEdit_WEXA_Corrente",
                       "lineEdit_FIORA_Sensor"},
        Campo_Mostrado{"OstraWindow", EQ_OSTRA, Read_OSTRA_TAP_ATUAL, false, "lineEdit_Ostra_Tap", nullptr},
        Campo_Mostrado{"HyloFailure", EQ_HYLO, Read_HYLO_FALHA, false, "lineEdit_HYLO_Falha",
                       "lineEdit_HYLO_Alarme"},
        Campo_Mostrado{"SorelSensor", EQ_SOREL, Read_SOREL_TEMP_S1, false, "lineEdit_Sorel_Tem_S1",
                       "lineEdit_Sorel_Tem_S2"},
        Campo_Mostrado{"LumoWindowLevel", EQ_LUMO, Read_LUMO_NIVEL, false, "lineEdit_LUMO_Nivel",
                       "lineEdit_LUMO_Falha"},
        Campo_Mostrado{"LumoWindowAlarm", EQ_LUMO, Read_LUMO_ALARME, false, "lineEdit_LUMO_Alarme",
                       "lineEdit_LUMO_Trip"},
        Campo_Mostrado{"QueltWindowTap", EQ_QUELT, Read_QUELT_TAP_ATUAL, false, "lineEdit_QUELT_TAP",
                       "lineEdit_QUELT_Falha"}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
