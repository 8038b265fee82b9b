/*
 * Holds the connection settings and the one ModbusClient that carries requests over the serial
 * line or to the TCP gateway. Setters write a setting twice, into Conf_Port_Comm and into a view
 * copy; link operations work from the copies, the texts under textos_. The client takes its line
 * settings when it is built, so a change of port or baud rate waits for the next opening, while
 * the serial switch and the unit address count from the next request. Failures are mostly turned
 * into false or an error mark with their text noted, but readHoldingRegistersSingle lets
 * exceptions reach its caller.
 */
#include "supervisorio_Modbus.h"

#include "Ferramentas_Texto.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>

// Returned in place of a number, so a caller must check which of the two it got before using a
// read.
const char* const MARCA_ERRO_LEITURA = "error reading";

// A variable that is set but empty counts as unset, so "" also gives /dev/ttyUSB0.
std::string Porta_Serial_Padrao() {
#ifdef _WIN32
    return "COM1";
#else
    const char* nome = std::getenv("NORVEX_SERIAL_PORT");
    return nome != nullptr && *nome != '\0' ? std::string(nome) : std::string("/dev/ttyUSB0");
#endif
}

namespace {

// Blank text leaves a equal to b and gives an empty string; " 5 " ends with a = 1 and b = 2 and
// gives "5".
std::string Sem_Brancos(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Replaces a null or empty what(), so a noted failure has some text.
std::string Texto_Falha(const std::exception& e) {
    const char* w = e.what();
    return w != nullptr && *w != '\0' ? std::string(w) : std::string("failure");
}

// The wordings for time-out and closed connection match those Causa_Falha_Link gives for a
// LinkLostError, so one cause reads the same whichever exception brought it.
std::string Texto_Errno(int erro) {
    switch (erro) {
        case ECONNREFUSED: return "connection refused";
        case ETIMEDOUT: return "time-out";
        case ECONNRESET:
        case EPIPE:
        case ENOTCONN: return "connection closed";
        default: return std::strerror(erro);
    }
}

}  // namespace

std::string Causa_Falha_Link(const std::exception& e) {
    if (const auto* perdido = dynamic_cast<const LinkLostError*>(&e)) {
        switch (perdido->cause()) {
            case LinkLostError::Cause::timeout: return "time-out";
            case LinkLostError::Cause::closed: return "connection closed";
            case LinkLostError::Cause::error: return Texto_Errno(perdido->error_number());
        }
    }
    // Only codes of these two categories are looked up as errno values; a number from another
    // category would be given an unrelated text, so such an exception falls through to its own
    // message.
    if (const auto* sistema = dynamic_cast<const std::system_error*>(&e))
        if (sistema->code().category() == std::generic_category() ||
            sistema->code().category() == std::system_category())
            return Texto_Errno(sistema->code().value());
    return Texto_Falha(e);
}

// ---- Adapter -----------------------------------------------------------------------

Supervisorio_Modbus::Supervisorio_Modbus()
    : viewSerialEnable(Conf_Port_Comm.SerialEnable),
      viewBaudrate(Conf_Port_Comm.BaudRate),
      viewParity(Conf_Port_Comm.Paridade),
      viewStopbits(Conf_Port_Comm.StopBits),
      viewDataBits(Conf_Port_Comm.ByteZize),
      viewAddress(Conf_Port_Comm.Address),
      viewtimeout(Conf_Port_Comm.TimeOut),
      viewPortTCP(Conf_Port_Comm.PortTCP),
      viewSerialPort(Conf_Port_Comm.PortSerial),
      viewIpAddress(Conf_Port_Comm.TCPAddress),
      viewConfig(std::make_unique<ModbusClient>(Conf_Port_Comm.PortSerial)) {}

Supervisorio_Modbus::~Supervisorio_Modbus() = default;

bool Supervisorio_Modbus::Get_SerialEnable() const { return viewSerialEnable.load(); }

// The error of the last opening belongs to the old settings, so a real change clears it, while
// setting the same value again keeps it. The comparison has to come before Conf_Port_Comm is
// overwritten.
bool Supervisorio_Modbus::Set_SerialEnable(bool Enable) {
    if (Enable != Conf_Port_Comm.SerialEnable) Error_Open_Com = 0;
    Conf_Port_Comm.SerialEnable = Enable;
    viewSerialEnable = Enable;
    return viewSerialEnable.load();
}

double Supervisorio_Modbus::Get_TimeOut() const { return viewtimeout.load(); }

// The whole trimmed text must be a number: "2.5" is taken, but "2,5" stops at the comma and gives
// DEFAULT_TIMEOUT.
void Supervisorio_Modbus::Set_TimeOut(const std::string& texto) {
    const std::string t = Sem_Brancos(texto);
    double valor = 0;
    const char* inicio = t.data();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (!t.empty() && t[0] == '+') ++inicio;
    const auto [fim, ec] = std::from_chars(inicio, t.data() + t.size(), valor);
    // "nan" and "inf" parse, but no line can wait that long or that little.
    if (t.empty() || ec != std::errc() || fim != t.data() + t.size() || !std::isfinite(valor))
        valor = DEFAULT_TIMEOUT;
    Set_TimeOut(valor);
}

// Checks again for a finite value, since this overload can be called without going through the
// text one.
void Supervisorio_Modbus::Set_TimeOut(double valor) {
    if (!std::isfinite(valor)) valor = DEFAULT_TIMEOUT;
    Conf_Port_Comm.TimeOut = valor;
    viewtimeout = valor;
}

// Gives a list position, not a rate: 9600 gives 2, and a rate outside the list gives 3, the same
// as 19200. Set_BaudRate takes the rate itself, so this result must not be passed back to it.
int Supervisorio_Modbus::Get_BaudRate() const {
    switch (viewBaudrate.load()) {
        case 2400: return 0;
        case 4800: return 1;
        case 9600: return 2;
        case 19200: return 3;
        case 38400: return 4;
        case 57600: return 5;
        default: return 3;
    }
}

void Supervisorio_Modbus::Set_BaudRate(int valor) {
    if (valor != Conf_Port_Comm.BaudRate) Error_Open_Com = 0;
    Conf_Port_Comm.BaudRate = valor;
    viewBaudrate = valor;
}

int Supervisorio_Modbus::Get_Parity() const { return viewParity.load(); }

// Kept as a plain number; conect_Serial casts it to Parity, so it must be a value of that enum.
void Supervisorio_Modbus::Set_Parity(int valor) {
    if (valor != Conf_Port_Comm.Paridade) Error_Open_Com = 0;
    Conf_Port_Comm.Paridade = valor;
    viewParity = valor;
}

int Supervisorio_Modbus::Get_StopBits() const { return viewStopbits.load(); }

void Supervisorio_Modbus::Set_StopBits(int valor) {
    if (valor != Conf_Port_Comm.StopBits) Error_Open_Com = 0;
    Conf_Port_Comm.StopBits = valor;
    viewStopbits = valor;
}

int Supervisorio_Modbus::Get_DataBits() const { return viewDataBits.load(); }

void Supervisorio_Modbus::Set_DataBits(int valor) {
    Conf_Port_Comm.ByteZize = valor;
    viewDataBits = valor;
}

int Supervisorio_Modbus::Get_Address() const { return viewAddress.load(); }

// Unlike config_Address_Read and config_Address_Write, which move viewAddress alone, this also
// changes the stored configuration.
void Supervisorio_Modbus::Set_Address(int valor) {
    Conf_Port_Comm.Address = valor;
    viewAddress = valor;
}

std::string Supervisorio_Modbus::Get_SerialPort() const { return Porta_Serial(); }

void Supervisorio_Modbus::Set_SerialPort(const std::string& valor) {
    if (valor != Conf_Port_Comm.PortSerial) Error_Open_Com = 0;
    Conf_Port_Comm.PortSerial = valor;
    // The lock covers the view copy alone; Porta_Serial reads that copy under the same mutex, so
    // an opening never sees a half-written name.
    std::lock_guard<std::mutex> lock(textos_);
    viewSerialPort = valor;
}

std::string Supervisorio_Modbus::Get_TCP_IP() const { return Endereco_Tcp(); }

void Supervisorio_Modbus::Set_TCP_IP(const std::string& Address) {
    Conf_Port_Comm.TCPAddress = Address;
    std::lock_guard<std::mutex> lock(textos_);
    viewIpAddress = Address;
}

int Supervisorio_Modbus::Get_PORT_TCP_IP() const { return viewPortTCP.load(); }

void Supervisorio_Modbus::Set_PORT_TCP_IP(const std::string& Port) {
    const Inteiro_Lido n = Le_Inteiro(Sem_Brancos(Port));
    // The range is checked before the cast, which would otherwise turn a number too big for int
    // into some other port. 3000000000 therefore ends as DEFAULT_PORT_TCP.
    const bool cabe = n.situacao == Situacao_Entrada::Aceita && n.valor >= std::numeric_limits<int>::min() &&
                      n.valor <= std::numeric_limits<int>::max();
    Set_PORT_TCP_IP(cabe ? static_cast<int>(n.valor) : DEFAULT_PORT_TCP);
}

void Supervisorio_Modbus::Set_PORT_TCP_IP(int Port) {
    Conf_Port_Comm.PortTCP = Port;
    viewPortTCP = Port;
}

void Supervisorio_Modbus::viewError(int Error) { erro_ = Error; }

int Supervisorio_Modbus::viewError() const { return erro_.load(); }

// The object is not owned and must live as long as it is in use here. A null pointer brings back
// the adapter's own waits, so esperas_link always has something to dereference.
void Supervisorio_Modbus::Usa_Esperas(Esperas* esperas) {
    esperas_.store(esperas != nullptr ? esperas : &esperas_proprias_);
}

Esperas& Supervisorio_Modbus::esperas_link() const { return *esperas_.load(); }

std::string Supervisorio_Modbus::Porta_Serial() const {
    std::lock_guard<std::mutex> lock(textos_);
    return viewSerialPort;
}

std::string Supervisorio_Modbus::Endereco_Tcp() const {
    std::lock_guard<std::mutex> lock(textos_);
    return viewIpAddress;
}

// Holds the latest failure of whichever operation failed last. The gateway's cause is kept apart,
// so later failures of other kinds do not overwrite it.
void Supervisorio_Modbus::Anota_Falha(const std::string& texto) {
    std::lock_guard<std::mutex> lock(textos_);
    ultima_falha_ = texto;
}

std::string Supervisorio_Modbus::Ultima_Falha() const {
    std::lock_guard<std::mutex> lock(textos_);
    return ultima_falha_;
}

void Supervisorio_Modbus::Anota_Causa_Gateway(const std::string& causa) {
    std::lock_guard<std::mutex> lock(textos_);
    causa_gateway_ = causa;
}

std::string Supervisorio_Modbus::Causa_Falha_Gateway() const {
    std::lock_guard<std::mutex> lock(textos_);
    return causa_gateway_;
}

// ---- Link operations ---------------------------------------------------------------

bool Supervisorio_Modbus::Open_Port_Serial() {
    Error_Open_Com = 0;  // a new client: nothing is known of its port yet
    try {
        viewConfig.reset();  // releasing the previous client closes its port or connection
        viewConfig = std::make_unique<ModbusClient>(Porta_Serial());
        // No connect() is made here: true means the client was built, not that the port could be
        // opened, which conect_Serial finds out.
        viewConfig->baudrate(viewBaudrate.load());
        return true;
    } catch (const std::exception& e) {
        Anota_Falha(Texto_Falha(e));
    } catch (...) {
        Anota_Falha("failure");
    }
    // No client for this port: the engine stops and offers the settings again.
    Error_Open_Com = 1;
    return false;
}

bool Supervisorio_Modbus::Open_Port_TCP(bool Enable) {
    try {
        if (Enable) {
            // A live connection is reused as it is; the lost mark and the noted cause are cleared
            // only when a new client is built.
            if (viewConfig && viewConfig->is_connected()) return true;
            viewConfig.reset();
            conexao_perdida_ = false;
            Anota_Causa_Gateway("");
            viewConfig = std::make_unique<ModbusClient>(Endereco_Tcp(), viewPortTCP.load());
            viewConfig->connect();
        } else if (viewConfig) {
            // The client object stays after closing; the next call with Enable true replaces it if
            // it is not connected.
            viewConfig->close();
        }
        return true;
    } catch (const std::exception& e) {
        Anota_Falha(Texto_Falha(e));
        // A failed close says nothing about why the gateway cannot be reached, so it leaves the
        // cause alone.
        if (Enable) Anota_Causa_Gateway(Causa_Falha_Link(e));
    } catch (...) {
        Anota_Falha("failure");
    }
    return false;
}

bool Supervisorio_Modbus::conect_Serial() {
    try {
        // If building the new client throws, viewConfig stays null instead of keeping the old
        // client; the request methods check for that.
        viewConfig.reset();
        viewConfig = std::make_unique<ModbusClient>(Porta_Serial());
        viewConfig->timeout(viewtimeout.load());
        viewConfig->parity(static_cast<Parity>(viewParity.load()));
        viewConfig->baudrate(viewBaudrate.load());
        viewConfig->stopbits(static_cast<Stopbits>(viewStopbits.load()));
        viewConfig->connect();
        Error_Open_Com = 0;
        return true;
    } catch (const std::exception& e) {
        Anota_Falha(Texto_Falha(e));
    } catch (...) {
        Anota_Falha("failure");
    }
    // The configured port cannot be opened: so it stays until it is opened or the line settings change.
    Error_Open_Com = 1;
    return false;
}

// Works on a client of its own, so viewConfig and Error_Open_Com are untouched whatever the
// result.
bool Supervisorio_Modbus::Test_Port_Serial(const std::string& Port) {
    try {
        ModbusClient teste(Port);
        teste.connect();
        teste.close();
        return true;
    } catch (...) {
        return false;
    }
}

// Only notes the address; the read methods hand it to the client just before each request.
void Supervisorio_Modbus::config_Address_Read(int address) {
    viewAddress = address;
    esperas_link().Espera_Linha(0.5);  // the devices need a pause before another unit is addressed
}

void Supervisorio_Modbus::config_Address_Write(int address) {
    viewAddress = address;
    // On the serial line WriteSingleRegister does not choose the unit, so this call must come
    // before it. Without it the write would go to the unit of the previous request, which is 47
    // after Limpa_Buffer.
    if (viewConfig) viewConfig->unitidentifier(address);
    esperas_link().Espera_Linha(0.5);
}

Leitura_Registro Supervisorio_Modbus::readHoldingRegistersSingle(int register_) {
    if (!viewConfig) throw SerialPortNotOpenedException("serial port not opened");
    // The gateway answers for every device as unit 1.
    viewConfig->unitidentifier(viewSerialEnable.load() ? viewAddress.load() : 1);
    // Exceptions are left to the caller, which can then tell a refused read from a silent device;
    // at(0) also throws if the reply holds no value.
    const std::vector<std::uint16_t> valores = viewConfig->read_holdingregisters(register_, 1);
    return readHoldingRegistersMax(valores.at(0));
}

// The limit itself counts as bad: with Max 65535, 65534 is returned as a value and 65535 as the
// error mark.
Leitura_Registro Supervisorio_Modbus::readHoldingRegistersMax(long Dado, long Max) {
    if (Dado >= Max) return std::string(MARCA_ERRO_LEITURA);
    return Dado;
}

Leitura_Bloco Supervisorio_Modbus::readHoldingRegistersMultiple(int register_, int quantity) {
    try {
        if (!viewConfig) throw SerialPortNotOpenedException("serial port not opened");
        viewConfig->unitidentifier(viewSerialEnable.load() ? viewAddress.load() : 1);
        const std::vector<std::uint16_t> valores = viewConfig->read_holdingregisters(register_, quantity);
        // Values are passed on raw: readHoldingRegistersMax is not applied, so a 65535 inside the
        // block reaches the caller as a number.
        return std::vector<long>(valores.begin(), valores.end());
    } catch (const ModbusException& e) {
        Anota_Falha(Texto_Falha(e));  // the gateway answered: the link is alive
    } catch (const IncompleteReplyError& e) {
        Anota_Falha(Texto_Falha(e));  // so did this one, with too little
    } catch (const std::invalid_argument& e) {
        Anota_Falha(Texto_Falha(e));  // nothing was sent
    } catch (const std::exception& e) {
        // No answer (the listener has ended, after its whole timeout without data or because the
        // gateway closed) or the request could not be sent: the client does not reconnect, so
        // the link is gone for this task.
        Anota_Falha(Texto_Falha(e));
        // On the serial line a silent unit does not mean the port is gone, so only gateway mode
        // marks the connection as lost. The cause is noted first, to be there when the mark is
        // seen.
        if (!viewSerialEnable.load()) {
            Anota_Causa_Gateway(Causa_Falha_Link(e));
            conexao_perdida_ = true;
        }
    } catch (...) {
        Anota_Falha("failure");
        if (!viewSerialEnable.load()) {
            Anota_Causa_Gateway("failure");
            conexao_perdida_ = true;
        }
    }
    return std::string(MARCA_ERRO_LEITURA);
}

bool Supervisorio_Modbus::WriteSingleRegister(int register_, Numero data) {
    Esperas& esperas = esperas_link();
    // The end of the program may come during this wait, so the interruption is tested after it.
    // That exit notes no failure, and Ultima_Falha still shows an earlier one.
    esperas.Espera_Linha(1.0);
    if (esperas.Interrompidas()) return false;  // the program is ending: nothing more goes out
    try {
        if (!viewConfig) throw SerialPortNotOpenedException("serial port not opened");
        // Devices take whole numbers: the fraction is dropped (see Valor_Registro).
        const int valor = static_cast<int>(Valor_Registro(data.toDouble()));
        if (viewSerialEnable.load()) {
            viewConfig->write_single_register(register_, valor);
            esperas.Espera_Linha(0.5);
        } else {
            viewConfig->unitidentifier(1);
            viewConfig->write_single_register(register_, valor);
        }
        // Reached when the client did not throw; the register is not read back here.
        return true;
    } catch (const std::exception& e) {
        Anota_Falha(Texto_Falha(e));
    } catch (...) {
        Anota_Falha("failure");
    }
    return false;
}

void Supervisorio_Modbus::Limpa_Buffer() {
    if (!viewSerialEnable.load() || esperas_link().Interrompidas()) return;
    try {
        // Unit 47 does not exist: the request takes one full timeout, long enough for the
        // late reply of the failed exchange to arrive and be swallowed with it.
        if (!viewConfig) return;
        // Changes the client's unit but not viewAddress, so the next read selects its own unit
        // again.
        viewConfig->unitidentifier(47);
        // The expected time-out is swallowed without being noted, which keeps Ultima_Falha on the
        // exchange that really failed.
        viewConfig->read_holdingregisters(255, 1);
    } catch (...) {
    }
}

// Becomes 1 when a serial opening fails. A successful opening clears it, as does a change of port,
// baud rate, parity, stop bits or serial switch; a new time-out, address or data bits value does
// not.
int Supervisorio_Modbus::Error_serial() const { return Error_Open_Com.load(); }

// False also when there is no client.
bool Supervisorio_Modbus::Conectado() const { return viewConfig && viewConfig->is_connected(); }
