/*
 * Fills a form with the link's settings and writes them back when its exit button is clicked. Each
 * opening calls ao_abrir_, builds the form, loads it from supervisorio_Modbus and shows the
 * window. The choice between serial and TCP reaches the adapter at the click on a group, while the
 * other fields wait for Configura_Porta_Comunicacao. Show_Tela_Configuracao has to run before the
 * other methods that touch Config, which is null until then.
 */
#include "Config_Port.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSerialPortInfo>
#include <charconv>
#include <iostream>
#include <string>

#include "Ferramentas_Texto.h"
#include "supervisorio_Modbus.h"
#include "ui_Config_Port.h"

namespace {

// The name the link opens the port by: "COM3" on Windows, the device path elsewhere.
QString Nome_Porta(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

QString Texto(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Janela_Comunicacao::Janela_Comunicacao(Supervisorio_Modbus& link, std::function<void()> ao_abrir,
                                       std::function<void()> erro_porta)
    : supervisorio_Modbus(link),
      ao_abrir_(std::move(ao_abrir)),
      erro_porta_(std::move(erro_porta)),
      Tela_App_Config_(std::make_unique<QMainWindow>()) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
Janela_Comunicacao::~Janela_Comunicacao() = default;

void Janela_Comunicacao::Show_Tela_Configuracao() {
    ao_abrir_();
    Escreve_Console("Status da Porta Com:");

    // A fresh form each time: nothing typed and left unapplied survives a reopening (applying it
    // replaces the window's central widget, and the old form's widgets with it).
    QMainWindow* janela = Tela_App_Config_.get();
    Config = std::make_unique<Ui_Configuration>();
    Config->setupUi(janela);
    QObject::connect(Config->pushButtonExit, &QPushButton::clicked, janela, [this] { Configura_Porta_Comunicacao(); });
    // clicked comes from the user's action and not from setChecked, so the two handlers can set
    // each other's group without calling one another in a loop.
    QObject::connect(Config->groupBoxSerialPort, &QGroupBox::clicked, janela, [this] { Desabilita_Habilita_TCP_IP(); });
    QObject::connect(Config->groupBox_TCP_IP, &QGroupBox::clicked, janela, [this] { Desabilita_Habilita_Serial(); });

    init_serial_com_port_combo_box();

    janela->close();
    janela->show();

    const bool serial = supervisorio_Modbus.Get_SerialEnable();
    Config->groupBoxSerialPort->setChecked(serial);
    Config->groupBox_TCP_IP->setChecked(!serial);
}

void Janela_Comunicacao::init_serial_com_port_combo_box() {
    // The stored port comes first, whether or not the machine has it.
    const QString guardada = Texto(supervisorio_Modbus.Conf_Port_Comm.PortSerial);
    Config->comboBoxComPort->addItem(guardada);
    // Then every port of the machine that can be opened now.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString nome = Nome_Porta(info);
        if (supervisorio_Modbus.Test_Port_Serial(nome.toStdString()))
            Config->comboBoxComPort->addItem(nome);
        else
            Escreve_Console(nome.toStdString() + " não existe");
    }
    // findText returns the first match, so the stored entry at index 0 is selected even when the
    // scan has added the same name again.
    Config->comboBoxComPort->setCurrentIndex(Config->comboBoxComPort->findText(guardada));

    Config->comboBoxBaudRate->setCurrentIndex(supervisorio_Modbus.Get_BaudRate());
    // Parity and stop bits travel as list positions in both directions, so reordering the entries
    // in the form changes what a stored value means.
    Config->comboBoxParity->setCurrentIndex(supervisorio_Modbus.Get_Parity());
    Config->comboBoxStopBits->setCurrentIndex(supervisorio_Modbus.Get_StopBits());

    // The stored data bits come first and stay selected.
    Config->comboBoxDataBits->clear();
    // Any stored value other than 7 puts 8 first, and index 0 is then selected below.
    if (supervisorio_Modbus.Get_DataBits() == 7)
        Config->comboBoxDataBits->addItems({QStringLiteral("7"), QStringLiteral("8")});
    else
        Config->comboBoxDataBits->addItems({QStringLiteral("8"), QStringLiteral("7")});
    Config->comboBoxDataBits->setCurrentIndex(0);

    Config->lineEditPollTime->setText(Texto(Texto_Real(supervisorio_Modbus.Get_TimeOut())));
    Config->lineEdit_IP_Address->setText(Texto(supervisorio_Modbus.Get_TCP_IP()));
    Config->lineEdit_Port->setText(Texto(Texto_Inteiro(supervisorio_Modbus.Get_PORT_TCP_IP())));
}

// The click has already flipped the serial group when this runs. Unticking it ticks the TCP group
// instead of leaving both off, so one mode stays chosen.
void Janela_Comunicacao::Desabilita_Habilita_TCP_IP() {
    if (Config->groupBoxSerialPort->isChecked()) {
        Config->groupBox_TCP_IP->setChecked(false);
        supervisorio_Modbus.Set_SerialEnable(true);
    } else {
        Config->groupBox_TCP_IP->setChecked(true);
        supervisorio_Modbus.Set_SerialEnable(false);
    }
}

void Janela_Comunicacao::Desabilita_Habilita_Serial() {
    if (Config->groupBox_TCP_IP->isChecked()) {
        Config->groupBoxSerialPort->setChecked(false);
        supervisorio_Modbus.Set_SerialEnable(false);
    } else {
        Config->groupBoxSerialPort->setChecked(true);
        supervisorio_Modbus.Set_SerialEnable(true);
    }
}

// The serial or TCP mode is not written here, because the group clicks have already sent it.
// Closing the window by its frame skips this method: the fields are dropped but a changed mode
// stays.
void Janela_Comunicacao::Configura_Porta_Comunicacao() {
    // Bad timeout and port texts fall back to the adapter's defaults (1.0 s, 502).
    supervisorio_Modbus.Set_TimeOut(Config->lineEditPollTime->text().toStdString());
    supervisorio_Modbus.Set_BaudRate(Config->comboBoxBaudRate->currentText().toInt());
    supervisorio_Modbus.Set_StopBits(Config->comboBoxStopBits->currentIndex());
    supervisorio_Modbus.Set_DataBits(Config->comboBoxDataBits->currentText().toInt());
    supervisorio_Modbus.Set_SerialPort(Config->comboBoxComPort->currentText().toStdString());
    supervisorio_Modbus.Set_Parity(Config->comboBoxParity->currentIndex());
    supervisorio_Modbus.Set_TCP_IP(Config->lineEdit_IP_Address->text().toStdString());
    supervisorio_Modbus.Set_PORT_TCP_IP(Config->lineEdit_Port->text().toStdString());

    // Asked after all the setters, so the answer is read with the new settings in place.
    if (supervisorio_Modbus.Error_serial() != 0) erro_porta_();

    Tela_App_Config_->close();
}
