// Communication settings window: fields filled from the link adapter, the exclusive mode
// groups, and Exit writing the fields back with the adapter's fallbacks.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <QCoreApplication>
#include <QEvent>

#include "Config_Port.h"
#include "supervisorio_Modbus.h"
#include "tools_test_support.h"

namespace {

// Clicks the check box in a check-able group box's title, as the operator does.
void Clica_Grupo(QGroupBox* box) {
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.features = QStyleOptionFrame::None;
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.activeSubControls = QStyle::SC_None;
    opt.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
}

// Each test has its own controller, and with it its own link adapter at its start-up settings.
class ConfigPortTest : public ToolWindowTest {
  protected:
    QMainWindow* janela() { return app->comunicacao().Tela_App_Config(); }
    // A field of the form shown now (each opening makes a fresh form; the previous one's widgets
    // go at the next deferred deletion, so that comes first).
    template <typename W>
    W* campo(const char* nome) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Widget<W>(janela(), nome);
    }
    QComboBox* combo(const char* nome) { return campo<QComboBox>(nome); }
    QLineEdit* texto(const char* nome) { return campo<QLineEdit>(nome); }
    QGroupBox* grupo(const char* nome) { return campo<QGroupBox>(nome); }
    Supervisorio_Modbus& link() { return app->link(); }
};

TEST_F(ConfigPortTest, OpeningShowsTheAdapterDefaults) {
    Console console;
    app->Show_Tela_Configuracao();
    QMainWindow* w = janela();
    ASSERT_NE(combo("comboBoxComPort"), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), "Configuration");
    EXPECT_EQ(w->windowTitle(), "Port Comm");
    EXPECT_EQ(w->styleSheet(), "background-color: rgb(255, 255, 255);");

    EXPECT_EQ(combo("comboBoxComPort")->itemText(0), QString::fromStdString(link().Conf_Port_Comm.PortSerial));
    EXPECT_EQ(combo("comboBoxComPort")->currentIndex(), 0);
    EXPECT_EQ(combo("comboBoxBaudRate")->currentText(), "57600");
    EXPECT_EQ(combo("comboBoxParity")->currentText(), "None");
    EXPECT_EQ(combo("comboBoxStopBits")->currentText(), "2");
    EXPECT_EQ(combo("comboBoxDataBits")->currentText(), "8");
    EXPECT_EQ(combo("comboBoxDataBits")->itemText(1), "7");
    EXPECT_EQ(texto("lineEditPollTime")->text(), "1.0");
    EXPECT_EQ(texto("lineEdit_IP_Address")->text(), "192.168.43.176");
    EXPECT_EQ(texto("lineEdit_Port")->text(), "502");
    EXPECT_TRUE(grupo("groupBoxSerialPort")->isChecked());
    EXPECT_FALSE(grupo("groupBox_TCP_IP")->isChecked());
    EXPECT_FALSE(texto("lineEdit_IP_Address")->isEnabled());  // a cleared group greys its fields
    EXPECT_EQ(campo<QPushButton>("pushButtonExit")->text(), "Exit");
    EXPECT_EQ(console.texto().rfind("Status da Porta Com:\n", 0), 0u);
}

TEST_F(ConfigPortTest, StoredPortComesFirstEvenWhenTheMachineLacksIt) {
    link().Set_SerialPort("/dev/norvex-sem-porta");
    app->Show_Tela_Configuracao();
    EXPECT_EQ(combo("comboBoxComPort")->itemText(0), "/dev/norvex-sem-porta");
    EXPECT_EQ(combo("comboBoxComPort")->currentText(), "/dev/norvex-sem-porta");
}

TEST_F(ConfigPortTest, OpeningStopsPolling) {
    estado().Set_Scan_Equipamento = true;
    app->Show_Tela_Configuracao();
    EXPECT_FALSE(estado().Set_Scan_Equipamento.load());
}

TEST_F(ConfigPortTest, ModeGroupsExcludeEachOtherAndReachTheAdapterAtOnce) {
    app->Show_Tela_Configuracao();
    Clica_Grupo(grupo("groupBox_TCP_IP"));
    EXPECT_TRUE(grupo("groupBox_TCP_IP")->isChecked());
    EXPECT_FALSE(grupo("groupBoxSerialPort")->isChecked());
    EXPECT_FALSE(link().Get_SerialEnable());

    Clica_Grupo(grupo("groupBox_TCP_IP"));  // cleared again: serial comes back
    EXPECT_TRUE(grupo("groupBoxSerialPort")->isChecked());
    EXPECT_TRUE(link().Get_SerialEnable());

    Clica_Grupo(grupo("groupBoxSerialPort"));  // serial cleared: TCP takes over
    EXPECT_TRUE(grupo("groupBox_TCP_IP")->isChecked());
    EXPECT_FALSE(link().Get_SerialEnable());

    // Closed by its frame: the mode stays, the other edits are discarded.
    texto("lineEdit_Port")->setText("1502");
    janela()->close();
    EXPECT_FALSE(link().Get_SerialEnable());
    EXPECT_EQ(link().Get_PORT_TCP_IP(), 502);

    app->Show_Tela_Configuracao();
    EXPECT_TRUE(grupo("groupBox_TCP_IP")->isChecked());
    EXPECT_FALSE(grupo("groupBoxSerialPort")->isChecked());
    EXPECT_EQ(texto("lineEdit_Port")->text(), "502");
}

TEST_F(ConfigPortTest, ExitWritesEveryFieldBack) {
    app->Show_Tela_Configuracao();
    combo("comboBoxBaudRate")->setCurrentText("9600");
    combo("comboBoxParity")->setCurrentIndex(1);
    combo("comboBoxStopBits")->setCurrentIndex(0);
    combo("comboBoxDataBits")->setCurrentText("7");
    texto("lineEditPollTime")->setText("2.5");
    texto("lineEdit_IP_Address")->setText("127.0.0.1");
    texto("lineEdit_Port")->setText("1502");
    QTest::mouseClick(campo<QPushButton>("pushButtonExit"), Qt::LeftButton);

    EXPECT_FALSE(janela()->isVisible());
    EXPECT_EQ(link().Get_BaudRate(), 2);
    EXPECT_EQ(link().Conf_Port_Comm.BaudRate, 9600);
    EXPECT_EQ(link().Get_Parity(), 1);
    EXPECT_EQ(link().Get_StopBits(), 0);
    EXPECT_EQ(link().Get_DataBits(), 7);
    EXPECT_EQ(link().Get_TimeOut(), 2.5);
    EXPECT_EQ(link().Get_TCP_IP(), "127.0.0.1");
    EXPECT_EQ(link().Get_PORT_TCP_IP(), 1502);
    EXPECT_EQ(link().Get_SerialPort(), Porta_Serial_Padrao());
    EXPECT_FALSE(app->janela_erro_porta()->isVisible());

    // The next opening shows them, data bits 7 first.
    app->Show_Tela_Configuracao();
    EXPECT_EQ(combo("comboBoxBaudRate")->currentText(), "9600");
    EXPECT_EQ(combo("comboBoxParity")->currentText(), "Impar");
    EXPECT_EQ(combo("comboBoxStopBits")->currentText(), "1");
    EXPECT_EQ(combo("comboBoxDataBits")->itemText(0), "7");
    EXPECT_EQ(combo("comboBoxDataBits")->itemText(1), "8");
    EXPECT_EQ(combo("comboBoxDataBits")->currentIndex(), 0);
    EXPECT_EQ(texto("lineEditPollTime")->text(), "2.5");
    EXPECT_EQ(texto("lineEdit_Port")->text(), "1502");
}

struct CasoTextosRuins {
    const char* timeout;
    const char* porta;
    double timeout_esperado;
    int porta_esperada;
    const char* timeout_mostrado;
};

class ConfigPortBadTextTest : public ConfigPortTest, public ::testing::WithParamInterface<CasoTextosRuins> {};

TEST_P(ConfigPortBadTextTest, ExitFallsBackToTheAdapterDefaults) {
    const CasoTextosRuins& k = GetParam();
    link().Set_TimeOut(3.0);
    link().Set_PORT_TCP_IP(1502);
    app->Show_Tela_Configuracao();
    texto("lineEditPollTime")->clear();
    QTest::keyClicks(texto("lineEditPollTime"), k.timeout);
    Clica_Grupo(grupo("groupBox_TCP_IP"));  // the TCP fields take typing only while their group is ticked
    texto("lineEdit_Port")->clear();
    QTest::keyClicks(texto("lineEdit_Port"), k.porta);
    ASSERT_EQ(texto("lineEdit_Port")->text(), k.porta);
    QTest::mouseClick(campo<QPushButton>("pushButtonExit"), Qt::LeftButton);
    EXPECT_EQ(link().Get_TimeOut(), k.timeout_esperado);
    EXPECT_EQ(link().Get_PORT_TCP_IP(), k.porta_esperada);

    app->Show_Tela_Configuracao();
    EXPECT_EQ(texto("lineEditPollTime")->text(), k.timeout_mostrado);
    EXPECT_EQ(texto("lineEdit_Port")->text(), QString::number(k.porta_esperada));
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigPortBadTextTest,
                         ::testing::Values(CasoTextosRuins{"abc", "", 1.0, 502, "1.0"},
                                           CasoTextosRuins{"", "porta", 1.0, 502, "1.0"},
                                           CasoTextosRuins{"0.25", "50x", 0.25, 502, "0.25"},
                                           CasoTextosRuins{"um", "8502", 1.0, 8502, "1.0"}));

// The configured port could not be opened (the link remembers it until the port opens or the
// line settings change): Exit offers the port question again.
TEST_F(ConfigPortTest, ExitShowsTheErrorWindowWhenTheLinkReportsAnError) {
    link().Set_SerialPort("/dev/norvex-sem-porta");
    ASSERT_FALSE(link().conect_Serial());
    ASSERT_EQ(link().Error_serial(), 1);
    app->Show_Tela_Configuracao();
    QTest::mouseClick(campo<QPushButton>("pushButtonExit"), Qt::LeftButton);
    EXPECT_TRUE(app->janela_erro_porta()->isVisible());
    EXPECT_FALSE(janela()->isVisible());

    // Opening the settings again closes the error window.
    app->Show_Tela_Configuracao();
    EXPECT_FALSE(app->janela_erro_porta()->isVisible());
}

// Without a port error Exit shows nothing; other line settings clear the error.
TEST_F(ConfigPortTest, ExitWithoutAPortErrorShowsNothingAndNewLineSettingsClearTheError) {
    app->Show_Tela_Configuracao();
    QTest::mouseClick(campo<QPushButton>("pushButtonExit"), Qt::LeftButton);
    EXPECT_FALSE(app->janela_erro_porta()->isVisible());

    link().Set_SerialPort("/dev/norvex-sem-porta");
    ASSERT_FALSE(link().conect_Serial());
    app->Show_Tela_Configuracao();
    combo("comboBoxBaudRate")->setCurrentText("9600");
    QTest::mouseClick(campo<QPushButton>("pushButtonExit"), Qt::LeftButton);
    EXPECT_EQ(link().Conf_Port_Comm.BaudRate, 9600);
    EXPECT_EQ(link().Error_serial(), 0);
    EXPECT_FALSE(app->janela_erro_porta()->isVisible());
}

}  // namespace
