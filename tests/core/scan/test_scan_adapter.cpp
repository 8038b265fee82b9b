// Link adapter: settings with their conversions, link operations against the case simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "esperas_teste.h"
#include "scan_support.h"
#include "supervisorio_Modbus.h"

using namespace scan_test;

namespace {

// Each test makes its own adapter, at its start-up settings.
class AdapterTest : public ::testing::Test {
  protected:
    void TearDown() override { m.Open_Port_Serial(); }  // release whatever the test opened
    // Declared before adaptador and so destroyed after it: tests hand its address to the adapter
    // through Usa_Esperas, and the object has to outlive the adapter using it. A test that does
    // not call Usa_Esperas runs with the adapter's real waits.
    Esperas_Escaladas curtas{0.01};
    std::unique_ptr<Supervisorio_Modbus> adaptador = std::make_unique<Supervisorio_Modbus>();
    // Bound to the object adaptador holds, so it must stay declared after it, and adaptador must
    // not be reset or replaced within a test.
    Supervisorio_Modbus& m = *adaptador;
};

// True for the text alternative with exactly this wording; a number, or a text that says something
// else, is not the marker.
bool marca(const Leitura_Registro& r) {
    return std::holds_alternative<std::string>(r) && std::get<std::string>(r) == "error reading";
}

TEST_F(AdapterTest, StartsWithTheBuiltInSettings) {
    EXPECT_TRUE(m.Get_SerialEnable());
    // The getter answers with the position in the rate list, not the rate: 5 stands for the 57600
    // that Conf_Port_Comm holds below.
    EXPECT_EQ(m.Get_BaudRate(), 5);
    EXPECT_EQ(m.Get_Parity(), 2);
    EXPECT_EQ(m.Get_StopBits(), 1);
    EXPECT_EQ(m.Get_DataBits(), 8);
    EXPECT_EQ(m.Get_TimeOut(), 1.0);
    EXPECT_EQ(m.Get_PORT_TCP_IP(), 502);
    EXPECT_EQ(m.Get_TCP_IP(), "192.168.43.176");
    EXPECT_EQ(m.Get_Address(), 1);
    EXPECT_EQ(m.viewError(), 0);
    EXPECT_EQ(m.Error_serial(), 0);
    EXPECT_EQ(m.Conf_Port_Comm.BaudRate, 57600);
    EXPECT_EQ(m.Get_SerialPort(), Porta_Serial_Padrao());
    EXPECT_EQ(m.Conf_Port_Comm.PortSerial, Porta_Serial_Padrao());
    // Another adapter keeps its own settings.
    Supervisorio_Modbus outro;
    // If the settings were shared between adapters, these two calls would turn the 57600 and 502
    // checked on m into 9600 and 1502.
    outro.Set_BaudRate(9600);
    outro.Set_PORT_TCP_IP(1502);
    EXPECT_EQ(m.Conf_Port_Comm.BaudRate, 57600);
    EXPECT_EQ(m.Get_PORT_TCP_IP(), 502);
}

// A rate to store and the list index Get_BaudRate must then give for it.
struct Taxa {
    int bits_por_segundo;
    int indice;
};
class BaudRateTest : public AdapterTest, public ::testing::WithParamInterface<Taxa> {};

// The rate itself has to survive unchanged in both the record and viewBaudrate, whatever index
// comes out.
TEST_P(BaudRateTest, StoresTheRateAndGivesItsListIndex) {
    m.Set_BaudRate(GetParam().bits_por_segundo);
    EXPECT_EQ(m.Conf_Port_Comm.BaudRate, GetParam().bits_por_segundo);
    EXPECT_EQ(m.viewBaudrate.load(), GetParam().bits_por_segundo);
    EXPECT_EQ(m.Get_BaudRate(), GetParam().indice);
}
// 115200 and 1200 have no index of their own and come out as 3, the one 19200 has. The index
// therefore cannot be turned back into a rate; code that needs the true speed must read the
// record.
INSTANTIATE_TEST_SUITE_P(Taxas, BaudRateTest,
                         ::testing::Values(Taxa{2400, 0}, Taxa{4800, 1}, Taxa{9600, 2}, Taxa{19200, 3},
                                           Taxa{38400, 4}, Taxa{57600, 5}, Taxa{115200, 3}, Taxa{1200, 3}));

// Text as typed for the time-out, and the seconds expected from it.
struct Texto {
    const char* entrada;
    double esperado;
};
class TimeOutTextTest : public AdapterTest, public ::testing::WithParamInterface<Texto> {};

TEST_P(TimeOutTextTest, ConvertsOrFallsBackToOneSecond) {
    m.Set_TimeOut(std::string("7"));  // something else first, so the fallback shows
    m.Set_TimeOut(std::string(GetParam().entrada));
    EXPECT_EQ(m.Get_TimeOut(), GetParam().esperado);
    EXPECT_EQ(m.Conf_Port_Comm.TimeOut, GetParam().esperado);
}
// Blanks around the number and a leading plus are accepted. Trailing text spoils the whole entry:
// "2.5 s" gives 1.0, not 2.5. "nan" and "inf" are texts that common number parsers accept, yet
// they must fall back too, since neither can serve as a time-out.
INSTANTIATE_TEST_SUITE_P(Textos, TimeOutTextTest,
                         ::testing::Values(Texto{"2.5", 2.5}, Texto{" 0.2 ", 0.2}, Texto{"3", 3.0},
                                           Texto{"+1.5", 1.5}, Texto{"abc", 1.0}, Texto{"", 1.0},
                                           Texto{"2.5 s", 1.0}, Texto{"nan", 1.0}, Texto{"inf", 1.0}));

// Text as typed for the gateway port, and the port number expected from it.
struct Porta {
    const char* entrada;
    int esperado;
};
class PortTextTest : public AdapterTest, public ::testing::WithParamInterface<Porta> {};

TEST_P(PortTextTest, ConvertsOrFallsBackTo502) {
    // 502 is also the start-up port, so another number goes in first; otherwise a setter that
    // ignored bad text would pass as one that falls back.
    m.Set_PORT_TCP_IP(7000);
    m.Set_PORT_TCP_IP(std::string(GetParam().entrada));
    EXPECT_EQ(m.Get_PORT_TCP_IP(), GetParam().esperado);
    EXPECT_EQ(m.Conf_Port_Comm.PortTCP, GetParam().esperado);
}
// A fraction is refused rather than cut, so "15.5" gives 502 and not 15. "99999999999" is all
// digits but does not fit a 32-bit int, and it must end in the fallback too, not in a wrapped
// number.
INSTANTIATE_TEST_SUITE_P(Portas, PortTextTest,
                         ::testing::Values(Porta{"1502", 1502}, Porta{" 503 ", 503}, Porta{"abc", 502},
                                           Porta{"15.5", 502}, Porta{"", 502}, Porta{"99999999999", 502}));

// Settings live twice, behind the getter and in Conf_Port_Comm. Both are read after each setter,
// because a setter that updated one side alone would leave the two disagreeing. The values differ
// from the start-up ones, so a setter that did nothing shows up.
TEST_F(AdapterTest, SettersKeepRecordAndMirrorEqual) {
    m.Set_SerialPort("/dev/ttyS7");
    m.Set_TCP_IP(" 10.0.0.1 ");  // stored unchanged
    m.Set_Parity(0);
    m.Set_StopBits(0);
    m.Set_DataBits(7);
    m.Set_Address(13);
    EXPECT_FALSE(m.Set_SerialEnable(false));
    EXPECT_EQ(m.Get_SerialPort(), "/dev/ttyS7");
    EXPECT_EQ(m.Conf_Port_Comm.PortSerial, "/dev/ttyS7");
    EXPECT_EQ(m.Get_TCP_IP(), " 10.0.0.1 ");
    EXPECT_EQ(m.Conf_Port_Comm.TCPAddress, " 10.0.0.1 ");
    EXPECT_EQ(m.Get_Parity(), 0);
    EXPECT_EQ(m.Conf_Port_Comm.Paridade, 0);
    EXPECT_EQ(m.Get_StopBits(), 0);
    EXPECT_EQ(m.Conf_Port_Comm.StopBits, 0);
    EXPECT_EQ(m.Get_DataBits(), 7);
    EXPECT_EQ(m.Conf_Port_Comm.ByteZize, 7);
    EXPECT_EQ(m.Get_Address(), 13);
    EXPECT_FALSE(m.Get_SerialEnable());
    EXPECT_FALSE(m.Conf_Port_Comm.SerialEnable);
    // The overload with an argument stores the flag, the one without reads it.
    m.viewError(1);
    EXPECT_EQ(m.viewError(), 1);
}

// A raw register value and whether the marker must replace it.
struct Tela {
    long dado;
    bool erro;
};
class ScreenValueTest : public ::testing::TestWithParam<Tela> {};

// The conversion is static, so this suite needs no adapter and does not derive from AdapterTest.
TEST_P(ScreenValueTest, ValuesFrom65535OnAreTheMarker) {
    const Leitura_Registro r = Supervisorio_Modbus::readHoldingRegistersMax(GetParam().dado);
    if (GetParam().erro) {
        EXPECT_TRUE(marca(r));
    } else {
        ASSERT_TRUE(std::holds_alternative<long>(r));
        EXPECT_EQ(std::get<long>(r), GetParam().dado);
    }
}
// The limit is tried on both sides: 65534 is the last value passed on as a number, 65535 the first
// turned into the marker. 70000 is beyond what a 16-bit register can hold and gets the marker as
// well.
INSTANTIATE_TEST_SUITE_P(Valores, ScreenValueTest,
                         ::testing::Values(Tela{0, false}, Tela{1005, false}, Tela{65534, false}, Tela{65535, true},
                                           Tela{70000, true}));

// ---- Against the simulator ----------------------------------------------------------

TEST_F(AdapterTest, SerialReadGoesToTheCurrentUnitAndGatewayReadToUnitOne) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.5);
    m.Usa_Esperas(&curtas);
    ASSERT_TRUE(m.conect_Serial());
    // Picks the unit for the reads that follow; the serial request below must carry this 13.
    m.config_Address_Read(13);
    // Whether the device has that register does not matter here, only where the request goes.
    try {
        m.readHoldingRegistersSingle(24);
    } catch (const ModbusException&) {
    }
    // The arguments are the line, the unit and the Modbus function, with -1 matching any value;
    // function 3 reads holding registers.
    auto rtu = sim.pedidos("rtu", -1, 3);
    ASSERT_EQ(rtu.size(), 1u);
    EXPECT_EQ(rtu[0].value("unit").toInt(), 13);
    EXPECT_EQ(rtu[0].value("register").toInt(), 24);
    EXPECT_EQ(rtu[0].value("quantity").toInt(), 1);

    m.Set_SerialEnable(false);
    m.Set_TCP_IP("127.0.0.1");
    m.Set_PORT_TCP_IP(sim.porta_tcp());
    ASSERT_TRUE(m.Open_Port_TCP(true));
    EXPECT_TRUE(m.Conectado());
    try {
        m.readHoldingRegistersSingle(24);
    } catch (const ModbusException&) {
    }
    auto tcp = sim.pedidos("tcp", -1, 3);
    ASSERT_EQ(tcp.size(), 1u);
    // Unit 13 is still the one configured for reading, but through the gateway the request goes
    // out to unit 1.
    EXPECT_EQ(tcp[0].value("unit").toInt(), 1);
    EXPECT_EQ(tcp[0].value("register").toInt(), 24);
    // Closing returns true as well, so the result tells that the call worked, not that a
    // connection exists; Conectado answers that.
    EXPECT_TRUE(m.Open_Port_TCP(false));
    EXPECT_FALSE(m.Conectado());
}

TEST_F(AdapterTest, RegisterReading65535GivesTheMarkerAndFailuresPassThrough) {
    // Unit 9 answers 65535 in register 7, and unit 7 does not answer at all.
    Simulador sim({"--value-65535", "9:7", "--silent", "7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.2);
    m.Usa_Esperas(&curtas);
    ASSERT_TRUE(m.conect_Serial());
    m.config_Address_Read(9);
    // The device did reply here, so the value becomes the marker and no exception is thrown.
    // Silence from unit 7, further down, leaves the same method as a TimeoutError, so callers must
    // handle both.
    EXPECT_TRUE(marca(m.readHoldingRegistersSingle(7)));
    const Leitura_Registro falha = m.readHoldingRegistersSingle(15);
    ASSERT_TRUE(std::holds_alternative<long>(falha));  // the other register reads normally
    m.config_Address_Read(7);
    EXPECT_THROW(m.readHoldingRegistersSingle(14), TimeoutError);
}

TEST_F(AdapterTest, WriteToASilentUnitFailsOnlyAfterTheWaitAndTheTimeout) {
    Simulador sim({"--silent", "7"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.3);
    // Usa_Esperas is left out on purpose of the timing below: with the shortened waits the elapsed
    // time would prove nothing.
    ASSERT_TRUE(m.conect_Serial());
    m.config_Address_Write(7);
    // Started after config_Address_Write, so the wait that call makes does not count towards the
    // measured time.
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(m.WriteSingleRegister(14, Numero(1800)));
    const double decorrido = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // 1.0 s is the wait before the write and 0.3 s the time-out set above. There is just a lower
    // bound, since a busy machine can lengthen the time but not shorten it.
    EXPECT_GE(decorrido, 1.0 + 0.3);

    m.config_Address_Write(9);
    EXPECT_TRUE(m.WriteSingleRegister(7, Numero(1007.9)));  // truncated toward zero
    auto escritas = sim.pedidos("rtu", 9, 6);
    ASSERT_EQ(escritas.size(), 1u);
    // Rounding would have sent 1008.
    EXPECT_EQ(escritas[0].value("value").toInt(), 1007);
}

TEST_F(AdapterTest, WaitsGoThroughTheHandedObjectAndOnceInterruptedNothingMoreGoesOut) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.2);
    // Notes the seconds asked for and returns at once, so the waits can be compared without being
    // spent.
    class Esperas_Anotadas : public Esperas_Reais {
      public:
        void Espera_Linha(double s) override { pedidas.push_back(s); }
        std::vector<double> pedidas;
    } esperas;
    m.Usa_Esperas(&esperas);
    ASSERT_TRUE(m.conect_Serial());
    m.config_Address_Write(9);
    EXPECT_TRUE(m.WriteSingleRegister(7, Numero(1)));
    // The list covers everything since Usa_Esperas: conect_Serial asked for no line wait, or there
    // would be a fourth entry.
    EXPECT_EQ(esperas.pedidas, (std::vector<double>{0.5, 1.0, 0.5}));  // address, before, after

    // The port stays open; the interruption alone must make the next write return false and keep
    // the drain from sending its request.
    esperas.Interrompe();
    EXPECT_FALSE(m.WriteSingleRegister(7, Numero(2)));
    m.Limpa_Buffer();
    EXPECT_EQ(sim.pedidos("rtu", -1, -1).size(), 1u);  // the first write only
}

TEST_F(AdapterTest, DrainingSendsTheDummyRequestOnSerialAndNothingOnTheGateway) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Usa_Esperas(&curtas);
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.2);
    ASSERT_TRUE(m.conect_Serial());
    m.Limpa_Buffer();
    auto rtu = sim.pedidos("rtu", 47, 3);
    // One request, with no repeat, to unit 47; the adapter and these two numbers must change
    // together.
    ASSERT_EQ(rtu.size(), 1u);
    EXPECT_EQ(rtu[0].value("register").toInt(), 255);

    m.Set_SerialEnable(false);
    m.Set_TCP_IP("127.0.0.1");
    m.Set_PORT_TCP_IP(sim.porta_tcp());
    ASSERT_TRUE(m.Open_Port_TCP(true));
    // The gateway connection is open at this point, so an empty list means the drain chose to send
    // nothing, not that it could not.
    m.Limpa_Buffer();
    EXPECT_TRUE(sim.pedidos("tcp", -1, -1).empty());
}

TEST_F(AdapterTest, OpenFailuresBecomeFalseWithTheReasonKept) {
    m.Set_SerialPort("/dev/norvex-no-such-port");
    EXPECT_FALSE(m.conect_Serial());
    EXPECT_FALSE(m.Ultima_Falha().empty());
    EXPECT_FALSE(m.Test_Port_Serial("/dev/norvex-no-such-port"));
    EXPECT_TRUE(m.Open_Port_Serial());  // builds only, opens nothing

    m.Set_SerialEnable(false);
    m.Set_TCP_IP("127.0.0.1");
    m.Set_PORT_TCP_IP(porta_fechada());
    EXPECT_FALSE(m.Open_Port_TCP(true));
    EXPECT_FALSE(m.Conectado());
    // Without a connection the multiple read reports through the text alternative and the write
    // through false; neither throws.
    EXPECT_TRUE(std::holds_alternative<std::string>(m.readHoldingRegistersMultiple(0, 100)));
    EXPECT_FALSE(m.WriteSingleRegister(0, Numero(1)));
}

// A serial port that could not be opened is remembered (the settings window offers the settings
// again) until a new client is made or a line setting changes; the other settings leave it.
struct Caso_Erro_Porta {
    // The action runs after a failed open, and erro_depois is what Error_serial must give
    // afterwards: 1 kept, 0 cleared.
    const char* nome;
    std::function<void(Supervisorio_Modbus&)> acao;
    int erro_depois;
};

class SerialErrorTest : public AdapterTest, public ::testing::WithParamInterface<Caso_Erro_Porta> {};

TEST_P(SerialErrorTest, AFailedOpenIsKeptUntilTheLineChanges) {
    m.Set_SerialPort("/dev/norvex-no-such-port");
    // Checked as 0 here and as 1 after the failed open, so a case expecting 0 cannot pass because
    // the error was never set.
    ASSERT_EQ(m.Error_serial(), 0);
    ASSERT_FALSE(m.conect_Serial());
    ASSERT_EQ(m.Error_serial(), 1);
    GetParam().acao(m);
    EXPECT_EQ(m.Error_serial(), GetParam().erro_depois);
}

// What clears the error is a changed line value, not the call: SamePort and SameRate (57600 is the
// start-up rate) stay at 1, while parity 0 against the start-up 2 gives 0. FailsAgain shows a
// flag, not a count, since a second failure leaves 1. GoogleTest builds test names from the first
// field, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Acoes, SerialErrorTest,
    ::testing::Values(
        Caso_Erro_Porta{"NewClient", [](Supervisorio_Modbus& a) { a.Open_Port_Serial(); }, 0},
        Caso_Erro_Porta{"OtherPort", [](Supervisorio_Modbus& a) { a.Set_SerialPort("/dev/norvex-other"); }, 0},
        Caso_Erro_Porta{"SamePort", [](Supervisorio_Modbus& a) { a.Set_SerialPort("/dev/norvex-no-such-port"); }, 1},
        Caso_Erro_Porta{"OtherRate", [](Supervisorio_Modbus& a) { a.Set_BaudRate(9600); }, 0},
        Caso_Erro_Porta{"SameRate", [](Supervisorio_Modbus& a) { a.Set_BaudRate(57600); }, 1},
        Caso_Erro_Porta{"OtherParity", [](Supervisorio_Modbus& a) { a.Set_Parity(0); }, 0},
        Caso_Erro_Porta{"OtherStopBits", [](Supervisorio_Modbus& a) { a.Set_StopBits(0); }, 0},
        Caso_Erro_Porta{"Gateway", [](Supervisorio_Modbus& a) { a.Set_SerialEnable(false); }, 0},
        Caso_Erro_Porta{"TimeOut", [](Supervisorio_Modbus& a) { a.Set_TimeOut(0.5); }, 1},
        Caso_Erro_Porta{"GatewayAddress", [](Supervisorio_Modbus& a) { a.Set_TCP_IP("127.0.0.1"); }, 1},
        Caso_Erro_Porta{"FailsAgain", [](Supervisorio_Modbus& a) { a.conect_Serial(); }, 1}),
    [](const ::testing::TestParamInfo<Caso_Erro_Porta>& i) { return std::string(i.param.nome); });

TEST_F(AdapterTest, APortThatOpensClearsTheError) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    m.Set_SerialPort("/dev/norvex-no-such-port");
    ASSERT_FALSE(m.conect_Serial());
    ASSERT_EQ(m.Error_serial(), 1);
    // The change of port already drops the error, as in the OtherPort case; the open that follows
    // must succeed and leave it at 0.
    m.Set_SerialPort(sim.pty());
    m.Set_TimeOut(0.2);
    ASSERT_TRUE(m.conect_Serial());
    EXPECT_EQ(m.Error_serial(), 0);
}

TEST_F(AdapterTest, TestPortOpensAndReleasesAPseudoTerminal) {
    Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    // The path is passed in directly; the adapter's own SerialPort setting is not touched by this
    // test.
    EXPECT_TRUE(m.Test_Port_Serial(sim.pty()));
    EXPECT_TRUE(m.Test_Port_Serial(sim.pty()));  // released, so it opens again
}

}  // namespace
