// Communication settings window: handlers of the controller. The window reads and writes
// the connection settings only through the link adapter; they are used at the next Play.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSerialPortInfo>
#include <charconv>
#include <iostream>
#include <string>

#include "Defaut_Setup.h"
#include "Ferramentas_Texto.h"
#include "Slot_Tela.h"
#include "application.h"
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

}  // namespace

void VisualizerApp::Show_Tela_Configuracao() {
    Tela_Error->close();
    // A running scan ends its loop; the usual stop handling follows when the task ends.
    Set_Scan_Equipamento = false;
    Escreve_Console("Status da Porta Com:");

    // A fresh form each time: nothing typed and left unapplied survives a reopening.
    dono_config_ = std::make_unique<Ui_Configuration>();
    Config = dono_config_.get();
    Config->setupUi(Tela_App_Config);
    QObject::connect(Config->pushButtonExit, &QPushButton::clicked, Tela_App_Config,
                     [this] { Configura_Porta_Comunicacao(); });
    QObject::connect(Config->groupBoxSerialPort, &QGroupBox::clicked, Tela_App_Config,
                     [this] { Desabilita_Habilita_TCP_IP(); });
    QObject::connect(Config->groupBox_TCP_IP, &QGroupBox::clicked, Tela_App_Config,
                     [this] { Desabilita_Habilita_Serial(); });

    init_serial_com_port_combo_box();

    Tela_App_Config->close();
    Tela_App_Config->show();

    const bool serial = supervisorio_Modbus.Get_SerialEnable();
    Config->groupBoxSerialPort->setChecked(serial);
    Config->groupBox_TCP_IP->setChecked(!serial);
}

void VisualizerApp::init_serial_com_port_combo_box() {
    // The stored port comes first, whether or not the machine has it.
    const QString guardada = Texto(Conf_Port_Comm.PortSerial);
    Config->comboBoxComPort->addItem(guardada);
    // Then every port of the machine that can be opened now.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString nome = Nome_Porta(info);
        if (supervisorio_Modbus.Test_Port_Serial(nome.toStdString()))
            Config->comboBoxComPort->addItem(nome);
        else
            Escreve_Console(nome.toStdString() + " não existe");
    }
    Config->comboBoxComPort->setCurrentIndex(Config->comboBoxComPort->findText(guardada));

    Config->comboBoxBaudRate->setCurrentIndex(supervisorio_Modbus.Get_BaudRate());
    Config->comboBoxParity->setCurrentIndex(supervisorio_Modbus.Get_Parity());
    Config->comboBoxStopBits->setCurrentIndex(supervisorio_Modbus.Get_StopBits());

    // The stored data bits come first and stay selected.
    Config->comboBoxDataBits->clear();
    if (supervisorio_Modbus.Get_DataBits() == 7)
        Config->comboBoxDataBits->addItems({QStringLiteral("7"), QStringLiteral("8")});
    else
        Config->comboBoxDataBits->addItems({QStringLiteral("8"), QStringLiteral("7")});
    Config->comboBoxDataBits->setCurrentIndex(0);

    Config->lineEditPollTime->setText(Texto(texto_real(supervisorio_Modbus.Get_TimeOut())));
    Config->lineEdit_IP_Address->setText(Texto(supervisorio_Modbus.Get_TCP_IP()));
    Config->lineEdit_Port->setText(Texto(Texto_Inteiro(supervisorio_Modbus.Get_PORT_TCP_IP())));
}

void VisualizerApp::Desabilita_Habilita_TCP_IP() {
    if (Config->groupBoxSerialPort->isChecked()) {
        Config->groupBox_TCP_IP->setChecked(false);
        supervisorio_Modbus.Set_SerialEnable(true);
    } else {
        Config->groupBox_TCP_IP->setChecked(true);
        supervisorio_Modbus.Set_SerialEnable(false);
    }
}

void VisualizerApp::Desabilita_Habilita_Serial() {
    if (Config->groupBox_TCP_IP->isChecked()) {
        Config->groupBoxSerialPort->setChecked(false);
        supervisorio_Modbus.Set_SerialEnable(false);
    } else {
        Config->groupBoxSerialPort->setChecked(true);
        supervisorio_Modbus.Set_SerialEnable(true);
    }
}

void VisualizerApp::Configura_Porta_Comunicacao() {
    // Bad timeout and port texts fall back to the adapter's defaults (1.0 s, 502).
    supervisorio_Modbus.Set_TimeOut(Config->lineEditPollTime->text().toStdString());
    supervisorio_Modbus.Set_BaudRate(Config->comboBoxBaudRate->currentText().toInt());
    supervisorio_Modbus.Set_StopBits(Config->comboBoxStopBits->currentIndex());
    supervisorio_Modbus.Set_DataBits(Config->comboBoxDataBits->currentText().toInt());
    supervisorio_Modbus.Set_SerialPort(Config->comboBoxComPort->currentText().toStdString());
    supervisorio_Modbus.Set_Parity(Config->comboBoxParity->currentIndex());
    supervisorio_Modbus.Set_TCP_IP(Config->lineEdit_IP_Address->text().toStdString());
    supervisorio_Modbus.Set_PORT_TCP_IP(Config->lineEdit_Port->text().toStdString());

    if (supervisorio_Modbus.Error_serial() != 0) Show_Tela_Error_Comunicacao();

    Tela_App_Config->close();
}
