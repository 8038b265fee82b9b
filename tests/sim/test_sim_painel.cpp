// The presenter's control window over a case in the test's own process, driven with clicks: status
// bits and values with the table's own names, device faults, link faults for the time chosen,
// loads, scenarios and the log; pictures at its own size and at 1366 x 768.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "case_model.h"
#include "control.h"
#include "panel.h"

using namespace norvex_sim;

namespace {

class Painel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window reads the time through this function, so it sees each new value of `now`, and
        // time passes when a test says so.
        window.reset(make_panel(control, [this] { return now; }));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename W>
    W* find(const char* name) {
        W* w = window->findChild<W*>(QString::fromUtf8(name));
        // A missing widget is reported but does not stop the test, so a caller that goes on to use
        // the pointer depends on the name being right.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Brings the tab of `device` forward, as the presenter does before clicking in it.
    void tab(const char* device) {
        auto* tabs = find<QTabWidget>("equipamentos");
        // The blank after the name makes the whole name match, so a device whose name merely
        // begins with the same letters is not picked.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).startsWith(QString::fromUtf8(device) + " ")) tabs->setCurrentIndex(i);
    }
    bool logged(const char* text) {
        // The log pane is filled while events run, not at the moment of the click, so the check
        // keeps the event loop going for up to five seconds.
        return QTest::qWaitFor(
            [&] { return find<QPlainTextEdit>("registro")->toPlainText().contains(QString::fromUtf8(text)); }, 5000);
    }
    int peek(int unit, int reg) { return the_case.peek(unit, reg); }
    void save(const QString& name) {
        // The environment variable chooses a folder where the pictures stay; without it they go to
        // a temporary one that is deleted with the fixture.
        const QString dir = qEnvironmentVariable("NORVEX_SIM_PICTURES", pictures.path());
        QDir().mkpath(dir);
        ASSERT_TRUE(window->grab().save(dir + "/" + name));
    }

    double now = 0;
    Case the_case{parse_device_table(builtin_device_table()), Faults{}};
    // Holds on to `the_case`, and the window in turn uses `control` and `now`. Members are
    // destroyed in reverse order, so the window goes first; keep this order of declaration.
    Controller control{the_case, {}, 0};
    QTemporaryDir pictures;
    std::unique_ptr<QWidget> window;
};

TEST_F(Painel, BitsAndValuesAreSetWithAClickUnderTheTablesNames) {
    tab("Kalder");
    auto* enr1 = find<QCheckBox>("bit_Kalder_ST_ATA_ENR1");
    ASSERT_NE(enr1, nullptr);
    EXPECT_EQ(enr1->text(), "ENR1");
    QTest::mouseClick(enr1, Qt::LeftButton);
    // ENR1 is bit 2 of the status word, so setting it alone gives 4; the second click must bring
    // the word back to 0.
    EXPECT_EQ(peek(3, 204), 4);
    EXPECT_TRUE(logged("bit Kalder ST_ATA ENR1 on"));
    QTest::mouseClick(enr1, Qt::LeftButton);
    EXPECT_EQ(peek(3, 204), 0);

    auto* nivel = find<QSpinBox>("valor_Lumo_NIVEL");
    ASSERT_NE(nivel, nullptr);
    tab("Lumo");
    nivel->setFocus();
    // Selecting the old number lets the typed digits replace it; Return then commits the value to
    // the case.
    nivel->selectAll();
    QTest::keyClicks(nivel, "1900");
    QTest::keyClick(nivel, Qt::Key_Return);
    EXPECT_EQ(peek(7, 14), 1900);
    EXPECT_TRUE(logged("set Lumo NIVEL=1900"));

    // A change from elsewhere (the program's write, a scenario) shows in the window.
    ASSERT_TRUE(the_case.set(3, 206, 2));
    // S2 is bit 1, the 2 written above behind the window's back. The window has to pick it up by
    // itself, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QCheckBox>("bit_Kalder_ST_DTA_S2")->isChecked(); }, 5000));
}

TEST_F(Painel, DeviceAndLinkFaultsToggleAndTheLinkComesBackAfterItsTime) {
    tab("Quelt");
    QTest::mouseClick(find<QCheckBox>("falha_Quelt_silencioso"), Qt::LeftButton);
    EXPECT_TRUE(the_case.faults().silent_units.count(9));
    tab("Sorel");
    QTest::mouseClick(find<QCheckBox>("falha_Sorel_exceção"), Qt::LeftButton);
    std::vector<std::uint16_t> out;
    EXPECT_EQ(the_case.read(6, 49, 1, out), 4);
    tab("TavixTR1");
    QTest::mouseClick(find<QCheckBox>("falha_TavixTR1_comutador-preso"), Qt::LeftButton);
    EXPECT_TRUE(the_case.faults().stuck_tap_units.count(4));

    auto* duration = find<QSpinBox>("duracao_falha_linha");
    // The fault starts at 0 on the test clock and lasts 20 s, so it must still hold at 19 and be
    // gone at exactly 20. Expiry happens in `tick`, called by hand here.
    duration->setValue(20);
    QTest::mouseClick(find<QPushButton>("botao_gateway_fora"), Qt::LeftButton);
    EXPECT_TRUE(the_case.faults().gateway_down);
    now = 19;
    control.tick(now);
    EXPECT_TRUE(the_case.faults().gateway_down);
    now = 20;
    control.tick(now);
    EXPECT_FALSE(the_case.faults().gateway_down);
    QTest::mouseClick(find<QPushButton>("botao_linha_morta"), Qt::LeftButton);
    EXPECT_EQ(the_case.faults().silent_units.size(), the_case.devices().size());
    // Ends the link fault before its time. Silence set by hand is kept apart from the dead line,
    // so unit 9 alone remains silent.
    QTest::mouseClick(find<QPushButton>("botao_restabelecer"), Qt::LeftButton);
    EXPECT_EQ(the_case.faults().silent_units, (std::set<int>{9})) << "the Quelt was silenced by hand";
    EXPECT_TRUE(logged("linha-morta 20"));
    EXPECT_TRUE(logged("gateway-fora: fim"));
}

TEST_F(Painel, ScenarioButtonsRunTheirSequenceAndThePicturesAreTaken) {
    QTest::mouseClick(find<QPushButton>("cenario_Perda de comunicação"), Qt::LeftButton);
    EXPECT_EQ(control.running_scenario(), "Perda de comunicação");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLabel>("cenario_em_curso")->text() == "em curso: Perda de comunicação"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QCheckBox>("falha_Quelt_silencioso")->isChecked(); }, 5000));
    // Started while the first scenario is still under way; it turns the plant model on and puts
    // TR1 at 150 percent.
    QTest::mouseClick(find<QPushButton>("cenario_Sobrecarga TR1"), Qt::LeftButton);
    EXPECT_TRUE(control.physics_on());
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QDoubleSpinBox>("carga_TR1")->value() == 150; }, 5000));
    EXPECT_FALSE(find<QPushButton>("cenario_Falha de sensor")->toolTip().isEmpty());
    // A command from the control file shows in the window too.
    ASSERT_TRUE(control.apply("fator-tempo 300", now));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QDoubleSpinBox>("fator_tempo")->value() == 300; }, 5000));
    ASSERT_TRUE(control.apply("fator-tempo 60", now));
    // Assigning `now` inside the call keeps the window's clock and the controller's in step. At a
    // time factor of 60, these 100 s are 100 minutes for the plant, enough for the overload to
    // start the first fan group.
    for (double t = 0.5; t <= 100; t += 0.5) control.tick(now = t);
    tab("Kalder");
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QCheckBox>("bit_Kalder_ST_GR1_ENR1")->isChecked(); }, 5000));
    save("painel_simulador.png");
    window->resize(1366, 768);
    // Lets the layout settle at the new size before the picture is taken.
    QTest::qWait(50);
    save("painel_simulador_1366x768.png");
    // Nothing of the window is cut at 1366 x 768.
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->minimumSizeHint().height(), 768);
}

}  // namespace
