// Link adapter: holds the connection settings, owns the one current Modbus client and turns
// every client failure into a plain result (true/false, a value or the marker "error reading"),
// so that the scan engine can count errors and go on.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "Esperas.h"
#include "Mapa_RS485.h"
#include "modbusCliente.h"

constexpr double DEFAULT_TIMEOUT = 1.0;
constexpr const char* DEFAULT_ADDRESS_TCP = "192.168.43.176";
constexpr int DEFAULT_PORT_TCP = 502;

// The marker a read gives instead of a value.
extern const char* const MARCA_ERRO_LEITURA;  // "error reading"

// A single-register read: the value, or the marker text.
using Leitura_Registro = std::variant<long, std::string>;
// A block read: the values, or the marker text.
using Leitura_Bloco = std::variant<std::vector<long>, std::string>;

// Default serial port name of this platform. On Linux NORVEX_SERIAL_PORT, when set, names it.
std::string Porta_Serial_Padrao();

// Connection settings. One shared record; every start begins with these defaults.
struct Configuracao_Porta {
    std::string PortSerial = Porta_Serial_Padrao();
    int Address = 1;
    int BaudRate = 57600;
    int Paridade = 2;  // Parity code: 0 even, 1 odd, 2 none
    int ByteZize = 8;  // stored and shown; the client always uses eight data bits
    int StopBits = 1;  // Stopbits code: 0 one, 1 two
    double TimeOut = DEFAULT_TIMEOUT;
    std::string TCPAddress = DEFAULT_ADDRESS_TCP;
    int PortTCP = DEFAULT_PORT_TCP;
    bool SerialEnable = true;  // true: RTU on the serial line; false: TCP through the gateway
};

// The cause of a link failure in the operator's words: "time-out", "connection refused",
// "connection closed", else the system's or the failure's own text. Told by the failure's type.
std::string Causa_Falha_Link(const std::exception& e);

class Supervisorio_Modbus {
  public:
    Supervisorio_Modbus();
    ~Supervisorio_Modbus();
    Supervisorio_Modbus(const Supervisorio_Modbus&) = delete;
    Supervisorio_Modbus& operator=(const Supervisorio_Modbus&) = delete;

    // ---- Settings (settings window, GUI thread). Each setter updates the record and the mirror.
    bool Get_SerialEnable() const;
    bool Set_SerialEnable(bool Enable);
    double Get_TimeOut() const;
    // A text that is not a finite number stores DEFAULT_TIMEOUT; there is no range check.
    void Set_TimeOut(const std::string& Set_TimeOut);
    void Set_TimeOut(double Set_TimeOut);
    // Index of the rate in the settings window's list (2400 .. 57600 -> 0 .. 5, others 3).
    int Get_BaudRate() const;
    void Set_BaudRate(int Set_BaudRate);
    int Get_Parity() const;
    void Set_Parity(int Set_Parity);
    int Get_StopBits() const;
    void Set_StopBits(int Set_StopBits);
    int Get_DataBits() const;
    void Set_DataBits(int Set_DataBits);
    int Get_Address() const;
    void Set_Address(int Set_Address);
    std::string Get_SerialPort() const;
    void Set_SerialPort(const std::string& Set_SerialPort);
    std::string Get_TCP_IP() const;
    void Set_TCP_IP(const std::string& Address);
    int Get_PORT_TCP_IP() const;
    // A text that is not an integer stores DEFAULT_PORT_TCP.
    void Set_PORT_TCP_IP(const std::string& Port);
    void Set_PORT_TCP_IP(int Port);
    void viewError(int Error);
    int viewError() const;

    // ---- Waits: every wait of a link operation goes through this object. The scan engine
    // hands its own while it lives; nullptr gives the adapter's real waits back.
    void Usa_Esperas(Esperas* esperas);
    Esperas& esperas_link() const;

    // ---- Link operations (scan thread).
    // A new client for the configured port, not yet opened; clears the port error, or sets it if
    // no client could be built.
    bool Open_Port_Serial();
    bool Open_Port_TCP(bool Enable);
    bool conect_Serial();
    bool Test_Port_Serial(const std::string& Port = Porta_Serial_Padrao());
    void config_Address_Read(int address = 1);
    void config_Address_Write(int address = 1);
    // Client failures are not caught here: they reach the scan engine.
    Leitura_Registro readHoldingRegistersSingle(int register_ = 0);
    static Leitura_Registro readHoldingRegistersMax(long Dado = 0, long Max = 65535);
    Leitura_Bloco readHoldingRegistersMultiple(int register_ = 0, int quantity = 1);
    bool WriteSingleRegister(int register_ = 0, Numero data = Numero(0));
    void Limpa_Buffer();
    int Error_serial() const;

    // The current client reports a TCP connection.
    bool Conectado() const;
    // Text of the last failure an open operation or a block read caught ("" when none).
    std::string Ultima_Falha() const;
    // The last block read failed because the gateway connection is gone (its listener ended):
    // every further request on this client would fail the same way.
    bool conexao_perdida() const { return conexao_perdida_.load(); }
    // Why the gateway link failed, for the operator: "time-out", "connection refused",
    // "connection closed" or the system's text; "" while it has not failed. Set by a failed
    // Open_Port_TCP(true) and by a block read that lost the connection.
    std::string Causa_Falha_Gateway() const;

    // The connection settings; the mirrors below follow them (the names the settings window knows).
    Configuracao_Porta Conf_Port_Comm;
    std::atomic<bool> viewSerialEnable;
    std::atomic<int> viewBaudrate;
    std::atomic<int> viewParity;
    std::atomic<int> viewStopbits;
    std::atomic<int> viewDataBits;
    std::atomic<int> viewAddress;  // current unit address of serial reads
    std::atomic<double> viewtimeout;
    std::atomic<int> viewPortTCP;

  private:
    // 1 while the configured serial port could not be opened by the last attempt (cleared by a new
    // client and by a change of the line settings): the engine and the settings window offer the
    // settings again.
    std::atomic<int> Error_Open_Com{0};

    void Anota_Falha(const std::string& texto);
    void Anota_Causa_Gateway(const std::string& causa);
    std::string Porta_Serial() const;
    std::string Endereco_Tcp() const;

    mutable std::mutex textos_;  // guards the two text mirrors and the last failure text
    std::string viewSerialPort;
    std::string viewIpAddress;
    std::string ultima_falha_;
    std::string causa_gateway_;

    std::unique_ptr<ModbusClient> viewConfig;  // the current client (scan thread)
    std::atomic<bool> conexao_perdida_{false};
    Esperas_Reais esperas_proprias_;
    std::atomic<Esperas*> esperas_{&esperas_proprias_};
    std::atomic<int> erro_{0};
};
