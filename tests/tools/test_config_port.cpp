// Communication settings window: fields filled from the link adapter, the exclusive mode
// groups, and Exit writing the fields back with the adapter's fallbacks.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include "supervisorio_Modbus.h"
#include "tools_test_support.h"
#include "ui_Config_Port.h"

namespace {

// The adapter is a global, so its settings outlive a test and have to be put back. Parity and stop
// bits are positions in the window's lists, not the quantities themselves: parity 2 shows as
// "None" and stop bits 1 shows as "2".
void Configuracao_Padrao() {
    supervisorio_Modbus.Set_SerialEnable(true);
    supervisorio_Modbus.Set_SerialPort(Porta_Serial_Padrao());
    supervisorio_Modbus.Set_BaudRate(57600);
    supervisorio_Modbus.Set_Parity(2);
    supervisorio_Modbus.Set_StopBits(1);
    supervisorio_Modbus.Set_DataBits(8);
    supervisorio_Modbus.Set_TimeOut(DEFAULT_TIMEOUT);
    supervisorio_Modbus.Set_TCP_IP(DEFAULT_ADDRESS_TCP);
    supervisorio_Modbus.Set_PORT_TCP_IP(DEFAULT_PORT_TCP);
    Error_Open_Com = 0;
}

// Clicks the check box in a check-able group box's title, as the operator does.
void Clica_Grupo(QGroupBox* box) {
    // Rebuilds the style option by hand, because QGroupBox's own initStyleOption is protected. It
    // has to describe the box as drawn (title, alignment, check box and frame), since the style
    // works out the check box's position from it.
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
    // A failed ASSERT leaves only this helper; the calling test goes on without the click.
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
}

// Sets the default settings before the base class's SetUp and again after its TearDown, so neither
// an earlier test's edits nor this one's reach another test through the global adapter.
class ConfigPortTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        Configuracao_Padrao();
        ToolWindowTest::SetUp();
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        Configuracao_Padrao();
    }
    // Asks app on every call, so a test that opens the window twice gets the form app holds at
    // that moment.
    Ui_Configuration* ui() { return app->Config; }
};

// Checks the window against the values from Configuracao_Padrao, both in text and in list order.
TEST_F(ConfigPortTest, OpeningShowsTheAdapterDefaults) {
    Console console;
    app->Show_Tela_Configuracao();
    ASSERT_NE(ui(), nullptr);
    QMainWindow* w = app->Tela_App_Config;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), "Configuration");
    EXPECT_EQ(w->windowTitle(), "Port Comm");
    EXPECT_EQ(w->styleSheet(), "background-color: rgb(255, 255, 255);");

    // The stored port is expected as the first item, and as the selected one.
    EXPECT_EQ(ui()->comboBoxComPort->itemText(0), QString::fromStdString(Conf_Port_Comm.PortSerial));
    EXPECT_EQ(ui()->comboBoxComPort->currentIndex(), 0);
    EXPECT_EQ(ui()->comboBoxBaudRate->currentText(), "57600");
    EXPECT_EQ(ui()->comboBoxParity->currentText(), "None");
    EXPECT_EQ(ui()->comboBoxStopBits->currentText(), "2");
    EXPECT_EQ(ui()->comboBoxDataBits->currentText(), "8");
    // The stored value comes first and the other one after it: 8, then 7.
    EXPECT_EQ(ui()->comboBoxDataBits->itemText(1), "7");
    EXPECT_EQ(ui()->lineEditPollTime->text(), "1.0");
    EXPECT_EQ(ui()->lineEdit_IP_Address->text(), "192.168.43.176");
    EXPECT_EQ(ui()->lineEdit_Port->text(), "502");
    EXPECT_TRUE(ui()->groupBoxSerialPort->isChecked());
    EXPECT_FALSE(ui()->groupBox_TCP_IP->isChecked());
    EXPECT_FALSE(ui()->lineEdit_IP_Address->isEnabled());  // a cleared group greys its fields
    EXPECT_EQ(ui()->pushButtonExit->text(), "Exit");
    // rfind with position 0 can match only at the very start, so this checks that the console text
    // begins with the heading, whatever ports follow.
    EXPECT_EQ(console.texto().rfind("Status da Porta Com:\n", 0), 0u);
}

// The stored path has to be offered even if the machine does not list it; otherwise opening the
// window and pressing Exit could swap the configured port for another.
TEST_F(ConfigPortTest, StoredPortComesFirstEvenWhenTheMachineLacksIt) {
    supervisorio_Modbus.Set_SerialPort("/dev/norvex-sem-porta");
    app->Show_Tela_Configuracao();
    EXPECT_EQ(ui()->comboBoxComPort->itemText(0), "/dev/norvex-sem-porta");
    EXPECT_EQ(ui()->comboBoxComPort->currentText(), "/dev/norvex-sem-porta");
}

TEST_F(ConfigPortTest, OpeningStopsPolling) {
    // Switched on first, so that the false below can only come from opening the window.
    Set_Scan_Equipamento = true;
    app->Show_Tela_Configuracao();
    EXPECT_FALSE(Set_Scan_Equipamento.load());
}

// Walks through the three ways to change mode: ticking TCP, clearing TCP and clearing serial. One
// group is ticked after each click, and the adapter is read before the window closes, which shows
// that the mode does not wait for Exit.
TEST_F(ConfigPortTest, ModeGroupsExcludeEachOtherAndReachTheAdapterAtOnce) {
    app->Show_Tela_Configuracao();
    Clica_Grupo(ui()->groupBox_TCP_IP);
    EXPECT_TRUE(ui()->groupBox_TCP_IP->isChecked());
    EXPECT_FALSE(ui()->groupBoxSerialPort->isChecked());
    EXPECT_FALSE(supervisorio_Modbus.Get_SerialEnable());

    Clica_Grupo(ui()->groupBox_TCP_IP);  // cleared again: serial comes back
    EXPECT_TRUE(ui()->groupBoxSerialPort->isChecked());
    EXPECT_TRUE(supervisorio_Modbus.Get_SerialEnable());

    Clica_Grupo(ui()->groupBoxSerialPort);  // serial cleared: TCP takes over
    EXPECT_TRUE(ui()->groupBox_TCP_IP->isChecked());
    EXPECT_FALSE(supervisorio_Modbus.Get_SerialEnable());

    // Closed by its frame: the mode stays, the other edits are discarded.
    ui()->lineEdit_Port->setText("1502");
    // Closing without Exit skips the write-back: the adapter keeps port 502 although 1502 was
    // typed, while the mode, already passed on by the click, remains TCP.
    app->Tela_App_Config->close();
    EXPECT_FALSE(supervisorio_Modbus.Get_SerialEnable());
    EXPECT_EQ(supervisorio_Modbus.Get_PORT_TCP_IP(), 502);

    app->Show_Tela_Configuracao();
    EXPECT_TRUE(ui()->groupBox_TCP_IP->isChecked());
    EXPECT_FALSE(ui()->groupBoxSerialPort->isChecked());
    EXPECT_EQ(ui()->lineEdit_Port->text(), "502");
}

// Changes every field except the serial port, presses Exit, then checks the adapter and a second
// opening.
TEST_F(ConfigPortTest, ExitWritesEveryFieldBack) {
    app->Show_Tela_Configuracao();
    ui()->comboBoxBaudRate->setCurrentText("9600");
    ui()->comboBoxParity->setCurrentIndex(1);
    ui()->comboBoxStopBits->setCurrentIndex(0);
    ui()->comboBoxDataBits->setCurrentText("7");
    ui()->lineEditPollTime->setText("2.5");
    ui()->lineEdit_IP_Address->setText("127.0.0.1");
    ui()->lineEdit_Port->setText("1502");
    QTest::mouseClick(ui()->pushButtonExit, Qt::LeftButton);

    EXPECT_FALSE(app->Tela_App_Config->isVisible());
    // The getter gives a code, not the rate: 2 here, while Conf_Port_Comm holds the 9600 itself.
    EXPECT_EQ(supervisorio_Modbus.Get_BaudRate(), 2);
    EXPECT_EQ(Conf_Port_Comm.BaudRate, 9600);
    // List positions again: parity 1 shows as "Impar" and stop bits 0 as "1" at the next opening.
    EXPECT_EQ(supervisorio_Modbus.Get_Parity(), 1);
    EXPECT_EQ(supervisorio_Modbus.Get_StopBits(), 0);
    EXPECT_EQ(supervisorio_Modbus.Get_DataBits(), 7);
    EXPECT_EQ(supervisorio_Modbus.Get_TimeOut(), 2.5);
    EXPECT_EQ(supervisorio_Modbus.Get_TCP_IP(), "127.0.0.1");
    EXPECT_EQ(supervisorio_Modbus.Get_PORT_TCP_IP(), 1502);
    // Not edited above, so the write-back has to return the port that was stored.
    EXPECT_EQ(supervisorio_Modbus.Get_SerialPort(), Porta_Serial_Padrao());
    EXPECT_FALSE(app->Tela_Error->isVisible());

    // The next opening shows them, data bits 7 first.
    app->Show_Tela_Configuracao();
    EXPECT_EQ(ui()->comboBoxBaudRate->currentText(), "9600");
    EXPECT_EQ(ui()->comboBoxParity->currentText(), "Impar");
    EXPECT_EQ(ui()->comboBoxStopBits->currentText(), "1");
    EXPECT_EQ(ui()->comboBoxDataBits->itemText(0), "7");
    EXPECT_EQ(ui()->comboBoxDataBits->itemText(1), "8");
    EXPECT_EQ(ui()->comboBoxDataBits->currentIndex(), 0);
    EXPECT_EQ(ui()->lineEditPollTime->text(), "2.5");
    EXPECT_EQ(ui()->lineEdit_Port->text(), "1502");
}

// One case: the texts typed into the two fields, the numbers the adapter should hold after Exit,
// and the timeout text at the next opening. The port needs no text of its own, as it is shown as
// the plain number.
struct CasoTextosRuins {
    const char* timeout;
    const char* porta;
    double timeout_esperado;
    int porta_esperada;
    const char* timeout_mostrado;
};

// Adds the parameter to the ordinary fixture, so these cases get the same set-up and helpers.
class ConfigPortBadTextTest : public ConfigPortTest, public ::testing::WithParamInterface<CasoTextosRuins> {};

TEST_P(ConfigPortBadTextTest, ExitFallsBackToTheAdapterDefaults) {
    const CasoTextosRuins& k = GetParam();
    // Neither value is a default, so 1.0 and 502 after Exit show a real fallback and not a stored
    // value left untouched.
    supervisorio_Modbus.Set_TimeOut(3.0);
    supervisorio_Modbus.Set_PORT_TCP_IP(1502);
    app->Show_Tela_Configuracao();
    ui()->lineEditPollTime->clear();
    // Typed key by key, unlike setText, so the text passes through the field's own input handling
    // as an operator's would.
    QTest::keyClicks(ui()->lineEditPollTime, k.timeout);
    Clica_Grupo(ui()->groupBox_TCP_IP);  // the TCP fields take typing only while their group is ticked
    ui()->lineEdit_Port->clear();
    QTest::keyClicks(ui()->lineEdit_Port, k.porta);
    // Makes sure the bad text really got into the field; if keys had been refused, the fallback
    // would be tested with other text.
    ASSERT_EQ(ui()->lineEdit_Port->text(), k.porta);
    QTest::mouseClick(ui()->pushButtonExit, Qt::LeftButton);
    EXPECT_EQ(supervisorio_Modbus.Get_TimeOut(), k.timeout_esperado);
    EXPECT_EQ(supervisorio_Modbus.Get_PORT_TCP_IP(), k.porta_esperada);

    app->Show_Tela_Configuracao();
    EXPECT_EQ(ui()->lineEditPollTime->text(), k.timeout_mostrado);
    EXPECT_EQ(ui()->lineEdit_Port->text(), QString::number(k.porta_esperada));
}

// The fields are judged separately: "um" falls back to 1.0 while 8502 beside it is kept. Text that
// only begins with a number is refused whole, so "50x" gives 502 and not 50. A valid 0.25 is shown
// with both decimals, although the default shows as "1.0".
INSTANTIATE_TEST_SUITE_P(Texts, ConfigPortBadTextTest,
                         ::testing::Values(CasoTextosRuins{"abc", "", 1.0, 502, "1.0"},
                                           CasoTextosRuins{"", "porta", 1.0, 502, "1.0"},
                                           CasoTextosRuins{"0.25", "50x", 0.25, 502, "0.25"},
                                           CasoTextosRuins{"um", "8502", 1.0, 8502, "1.0"}));

TEST_F(ConfigPortTest, ExitShowsTheErrorWindowWhenTheLinkReportsAnError) {
    app->Show_Tela_Configuracao();
    // Set after the opening, so that Exit is the step that meets the error. TearDown clears it
    // again through Configuracao_Padrao.
    Error_Open_Com = 1;
    QTest::mouseClick(ui()->pushButtonExit, Qt::LeftButton);
    EXPECT_TRUE(app->Tela_Error->isVisible());
    // The settings window closes even though an error is reported.
    EXPECT_FALSE(app->Tela_App_Config->isVisible());

    // Opening the settings again closes the error window.
    app->Show_Tela_Configuracao();
    EXPECT_FALSE(app->Tela_Error->isVisible());
}

}  // namespace
