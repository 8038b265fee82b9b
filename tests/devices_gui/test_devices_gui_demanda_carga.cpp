// The load demand on its own: the slots it finds in the catalogue, what its two buttons queue,
// and when they are off, with bare widgets and no controller.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Demanda_Carga.h"
#include "Equipamentos_Do_Caso.h"
#include "Registro_Equipamentos.h"
#include "vivo.h"

namespace {

// The case's descriptions without the device of identifier `fora`, renumbered 1..N in order.
struct Caso_Sem {
    // Copies the kept descriptions first, then numbers them and collects their addresses, and
    // builds the catalogue last. The two loops must stay apart: a push_back that reallocates
    // copias would leave addresses taken earlier dangling.
    explicit Caso_Sem(std::string_view fora) {
        for (const Descricao_Equipamento* d : Catalogo_Do_Caso().equipamentos())
            if (std::string_view(d->nome_ascii) != fora) copias.push_back(*d);
        std::vector<const Descricao_Equipamento*> lista;
        for (std::size_t i = 0; i < copias.size(); ++i) {
            // Numbering restarts at 1 and leaves no gap, so the devices after the one left out
            // each move down by one.
            copias[i].numero = static_cast<int>(i) + 1;
            lista.push_back(&copias[i]);
        }
        catalogo = std::make_unique<Catalogo>(lista);
    }
    // Declared before catalogo and so destroyed after it. The catalogue was built from pointers
    // into this vector, which must not be resized once the constructor is done.
    std::vector<Descricao_Equipamento> copias;
    std::unique_ptr<Catalogo> catalogo;
};

// Looks registers up by device identifier and register name, and compares the result with the
// case's constants. Both Tavix units are tried with the same register name, which shows that the
// device part of the lookup counts.
TEST(DemandaCarga, FindsItsSlotsInTheCatalogueByName) {
    const Catalogo& caso = Catalogo_Do_Caso();
    const struct {
        const char* equipamento;
        const char* escrita;
        int eq, slot;
    } casos[] = {{"lumo", "NIVEL", EQ_LUMO, Write_LUMO_NIVEL},
                 {"kalder", "TEMP_S1", EQ_KALDER, Write_KALDER_TEMP_S1},
                 {"tavix_tr1", "TAP", EQ_TAVIX1, Write_TAVIX1_TAP},
                 {"tavix_tr2", "TAP", EQ_TAVIX2, Write_TAVIX2_TAP},
                 {"tavix_tr1", "COMANDO_RESET", EQ_TAVIX1, Write_TAVIX1_COMANDO_RESET}};
    for (const auto& c : casos) {
        const Demanda_Carga::Lugar l = Demanda_Carga::Escrita(caso, c.equipamento, c.escrita);
        EXPECT_EQ(l.equipamento, c.eq) << c.equipamento << " " << c.escrita;
        EXPECT_EQ(l.slot, c.slot) << c.equipamento << " " << c.escrita;
    }
    // The current step is something the load demand reads, so it is looked up with Leitura among
    // the read registers, while the rows above go through Escrita.
    const Demanda_Carga::Lugar passo = Demanda_Carga::Leitura(caso, "kalder", "ST_PERCENTO");
    EXPECT_EQ(passo.equipamento, EQ_KALDER);
    EXPECT_EQ(passo.slot, Read_KALDER_ST_PERCENTO);

    // The numbers follow the catalogue, not the case's constants: without the Sorel (04) the Lumo
    // is device 4, its slots where its description puts them.
    const Caso_Sem sem_sorel("sorel1");
    const Demanda_Carga::Lugar lumo = Demanda_Carga::Escrita(*sem_sorel.catalogo, "lumo", "NIVEL");
    EXPECT_EQ(lumo.equipamento, 4);
    // The device number has moved but the expected slot is still the constant, so the two must be
    // resolved separately and a slot can't be worked out from the device's number.
    EXPECT_EQ(lumo.slot, Write_LUMO_NIVEL);
}

TEST(DemandaCarga, ACatalogueWithoutADeviceOrRegisterItNeedsIsRefused) {
    // The device exists but the register name does not, which is refused by an exception instead
    // of by some marker slot that a caller could go on to use.
    EXPECT_THROW(Demanda_Carga::Escrita(Catalogo_Do_Caso(), "lumo", "NIVEL_X"), std::invalid_argument);
    // A read name is no write: the Tavix's last relay word is read where the raise command is written.
    EXPECT_THROW(Demanda_Carga::Escrita(Catalogo_Do_Caso(), "tavix_tr1", "ST_RELE_14"),
                 std::invalid_argument);
    const Caso_Sem sem_lumo("lumo");
    // The state accepts a catalogue without the Lumo; it is the construction of Demanda_Carga on
    // top of it that must throw.
    Estado_Supervisao estado(*sem_lumo.catalogo);
    try {
        // The lookup happens in the constructor, so a missing device shows up when the object is
        // made and not at the first click.
        Demanda_Carga demanda(estado);
        ADD_FAILURE() << "made without the Lumo";
    } catch (const std::invalid_argument& e) {
        // A try block is used instead of EXPECT_THROW so that the message can be read: it has to
        // name the device that is missing.
        EXPECT_NE(std::string(e.what()).find("lumo"), std::string::npos) << e.what();
    }
}

// The main panel's section, as bare widgets.
class DemandaCargaGui : public ::testing::Test {
  protected:
    // Builds the section's widgets under painel_, hands them to demanda_ through Liga and then
    // shows the panel. The children exist before show(), so they become visible with it and can
    // take simulated clicks.
    DemandaCargaGui() {
        painel_.resize(300, 200);
        secao_ = new QWidget(&painel_);
        secao_->setGeometry(0, 0, 200, 100);
        barra_ = new QProgressBar(secao_);
        // The bar spans the steps 0 to 6, the same limits at which the tests expect the buttons to
        // go off.
        barra_->setRange(0, 6);
        barra_->setValue(0);
        aumenta_ = new QPushButton(secao_);
        aumenta_->setGeometry(0, 40, 40, 40);
        abaixa_ = new QPushButton(secao_);
        abaixa_->setGeometry(50, 40, 40, 40);
        demanda_.Liga(barra_, aumenta_, abaixa_, secao_);
        painel_.show();
    }
    // Counts the write slots whose flag is raised, over the whole table, so a write queued to an
    // unexpected slot shows up as well.
    int Pendentes() const {
        int n = 0;
        for (const auto& w : estado_.Write_Registro_RS485) n += w.Flag.load();
        return n;
    }
    // Changes the step's value and leaves its quality alone; whether the step counts as live is
    // set apart, by Torna_Vivo or Leitura_Falha.
    void Passo(long long carga) { estado_.Read_Regitro_RS485[Read_KALDER_ST_PERCENTO].Value = Numero(carga); }

    // Members are initialised in this order: the state first, then the reference to it, then
    // demanda_, which is built from that reference. Destruction runs backwards, so painel_ and its
    // child widgets go before demanda_, and demanda_ before the state.
    std::unique_ptr<Estado_Supervisao> estado_ptr_ = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    Estado_Supervisao& estado_ = *estado_ptr_;
    Demanda_Carga demanda_{estado_};
    QWidget painel_;
    QWidget* secao_;
    QProgressBar* barra_;
    QPushButton* aumenta_;
    QPushButton* abaixa_;
};

// One button and the value it must queue for each of the four devices.
struct CasoClique {
    const char* nome;
    bool sobe;
    long lumo, kalder, tavix1, tavix2;
};

// The parameter interface is mixed in, because DemandaCargaGui is a plain fixture that the
// unparameterised test below also uses.
class DemandaCargaClique : public DemandaCargaGui, public ::testing::WithParamInterface<CasoClique> {};

TEST_P(DemandaCargaClique, AClickQueuesTheFourWritesAndRaisesTheirDevices) {
    const CasoClique& c = GetParam();
    // The buttons stay off while the step is not live, and a disabled button ignores a simulated
    // click, so the Kalder has to be live before Mostra runs.
    Torna_Vivo(estado_, EQ_KALDER);
    // Step 3 lies away from both ends of the range, so both directions are open and one set-up
    // serves both cases.
    Passo(3);
    demanda_.Mostra();
    ASSERT_TRUE(aumenta_->isEnabled());
    ASSERT_TRUE(abaixa_->isEnabled());
    EXPECT_EQ(barra_->value(), 3);
    // Flags raised during set-up are cleared, so those found after the click were raised by the
    // click.
    for (auto& f : estado_.Atualiza_Equipamento) f = false;
    const Numero lido = estado_.Read_Regitro_RS485[Read_LUMO_NIVEL].Value.load();

    QTest::mouseClick(c.sobe ? aumenta_ : abaixa_, Qt::LeftButton);

    const struct {
        int slot;
        long valor;
    } esperado[] = {{Write_LUMO_NIVEL, c.lumo},
                    {Write_KALDER_TEMP_S1, c.kalder},
                    {Write_TAVIX1_TAP, c.tavix1},
                    {Write_TAVIX2_TAP, c.tavix2}};
    for (const auto& e : esperado) {
        const Write_Registro_Dic& w = estado_.Write_Registro_RS485[e.slot];
        EXPECT_TRUE(w.Flag.load()) << e.slot;
        EXPECT_EQ(w.Value.load(), Numero(e.valor)) << e.slot;
        EXPECT_EQ(w.Retry.load(), 3) << e.slot;
    }
    // Together with the loop above this pins the writes down: the four expected slots are pending
    // and no other one is.
    EXPECT_EQ(Pendentes(), 4);
    // Goes over the whole flag array, so a device raised needlessly fails the test just as one
    // left out does.
    for (int eq = 0; eq < static_cast<int>(estado_.Atualiza_Equipamento.size()); ++eq) {
        const bool raised = eq == EQ_LUMO || eq == EQ_KALDER || eq == EQ_TAVIX1 || eq == EQ_TAVIX2;
        EXPECT_EQ(estado_.Atualiza_Equipamento[eq].load(), raised) << eq;
    }
    EXPECT_EQ(estado_.Read_Regitro_RS485[Read_LUMO_NIVEL].Value.load(), lido);  // no echo
}

// The numbers stand in the order Lumo, Kalder, TR1, TR2: up queues 2, 1, 2, 2 and down queues 1,
// 2, 4, 4.
INSTANTIATE_TEST_SUITE_P(Botoes, DemandaCargaClique,
                         ::testing::Values(CasoClique{"Up", true, 2, 1, 2, 2},
                                           CasoClique{"Down", false, 1, 2, 4, 4}),
                         [](const ::testing::TestParamInfo<CasoClique>& i) {
                             return std::string(i.param.nome);
                         });

TEST_F(DemandaCargaGui, ButtonsFollowTheStepAndAStepNotLiveQueuesNothing) {
    // Never read: both off, and a command from elsewhere queues nothing.
    demanda_.Mostra();
    EXPECT_FALSE(aumenta_->isEnabled());
    EXPECT_FALSE(abaixa_->isEnabled());
    // The commands are called directly, past the disabled buttons, so the refusal has to sit in
    // the commands themselves.
    demanda_.AumentaCarga();
    demanda_.AbaixaCarga();
    EXPECT_EQ(Pendentes(), 0);

    Torna_Vivo(estado_, EQ_KALDER);
    const struct {
        long long carga;
        bool sobe, desce;
    } casos[] = {{0, true, false}, {1, true, true}, {5, true, true}, {6, false, true}, {9, false, true}};
    // At 0 the step can just rise, from 1 to 5 it can go both ways, and at 6 or above it can just
    // fall. Step 9 comes right after 6 because QProgressBar ignores a value outside its range and
    // keeps the old one, so the bar reads 6 whether the step is limited first or passed straight
    // on.
    for (const auto& c : casos) {
        Passo(c.carga);
        demanda_.Mostra();
        EXPECT_EQ(barra_->value(), c.carga > 6 ? 6 : c.carga) << c.carga;  // the bar's own range
        EXPECT_EQ(aumenta_->isEnabled(), c.sobe) << c.carga;
        EXPECT_EQ(abaixa_->isEnabled(), c.desce) << c.carga;
    }

    // The step read bad: off again, and nothing queued.
    estado_.qualidade.Leitura_Falha(Read_KALDER_ST_PERCENTO);
    demanda_.Mostra();
    EXPECT_FALSE(aumenta_->isEnabled());
    // The last step shown was 9, which had this button on, so its going off comes from the bad
    // read and not from the value.
    EXPECT_FALSE(abaixa_->isEnabled());
    demanda_.AumentaCarga();
    EXPECT_EQ(Pendentes(), 0);
}

}  // namespace
