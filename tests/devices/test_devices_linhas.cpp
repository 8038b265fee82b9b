// A register row as its named constructor and setters build it: what each kind of row has from the
// start, what a setter changes (and nothing else), and that a row stays a constant.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Descricao_Equipamento.h"

namespace {

// Null matches only null, so a field left unset is told apart from one holding an empty text. The
// null tests stand before std::strcmp because comparing a null pointer there is undefined
// behaviour.
bool Mesmo_Texto(const char* a, const char* b) {
    return (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

// Every field of two rows but the ones a case says differ.
void Espera_Igual(const Descricao_Registro& a, const Descricao_Registro& b) {
    // Texts are compared by content, since equal literals need not share one address.
    EXPECT_TRUE(Mesmo_Texto(a.nome, b.nome));
    EXPECT_EQ(a.registro, b.registro);
    EXPECT_TRUE(Mesmo_Texto(a.rotulo, b.rotulo));
    EXPECT_EQ(a.inicial, b.inicial);
    EXPECT_TRUE(Mesmo_Texto(a.grandeza, b.grandeza));
    EXPECT_TRUE(Mesmo_Texto(a.grandeza_ascii, b.grandeza_ascii));
    EXPECT_TRUE(Mesmo_Texto(a.unidade, b.unidade));
    EXPECT_EQ(a.deslocamento, b.deslocamento);
    EXPECT_EQ(a.divisor, b.divisor);
    EXPECT_EQ(a.casas, b.casas);
    EXPECT_EQ(a.forma, b.forma);
    EXPECT_EQ(a.tipo, b.tipo);
    // A rule matches only when both rows name the same function; the functions are not run.
    EXPECT_EQ(a.regra, b.regra);
    EXPECT_EQ(a.limiar_painel, b.limiar_painel);
    EXPECT_TRUE(Mesmo_Texto(a.escrita.nome, b.escrita.nome));
    EXPECT_EQ(a.escrita.registro, b.escrita.registro);
    EXPECT_TRUE(Mesmo_Texto(a.escrita.rotulo, b.escrita.rotulo));
    EXPECT_EQ(a.escrita.comando_tap, b.escrita.comando_tap);
    // The range, the states and the two bit tables are compared by address: both rows must point
    // at the very same table, and an equal copy elsewhere would fail.
    EXPECT_EQ(a.faixa_entrada, b.faixa_entrada);
    EXPECT_EQ(a.estados, b.estados);
    EXPECT_EQ(a.n_estados, b.n_estados);
    EXPECT_EQ(a.bits_como_falha, b.bits_como_falha);
    EXPECT_EQ(a.bits_como_alarme, b.bits_como_alarme);
    EXPECT_TRUE(Mesmo_Texto(a.painel.unidade, b.painel.unidade));
    EXPECT_TRUE(Mesmo_Texto(a.painel.prefixo, b.painel.prefixo));
    EXPECT_EQ(a.painel.como, b.painel.como);
    EXPECT_TRUE(Mesmo_Texto(a.painel.desligado, b.painel.desligado));
    EXPECT_TRUE(Mesmo_Texto(a.painel.ligado, b.painel.ligado));
}

// Only the identity of this function matters to the Regra case; nothing here calls it.
double Dobra(double v) {
    return 2 * v;
}

// These tables stand at namespace scope because a constexpr row may hold only addresses of objects
// with static storage, as NIVEL does with &FAIXA.
constexpr Faixa_Registro FAIXA{1000, 2500};
constexpr Estado_Registro ESTADOS[] = {
    {Condicao_Estado::Valor_Igual, 0, "Desacionado", Natureza::Informativo, nullptr},
    {Condicao_Estado::Bit, 0, "Alarme Baixo", Natureza::Alarme, "alarme_baixo"},
};
// Only the first two of the sixteen entries are given; the other fourteen are null pointers.
constexpr const char* TEXTOS[16] = {"a", "b"};

// Built at compile time, as the descriptions are.
constexpr Descricao_Registro NIVEL = Medicao("NIVEL", 14, "Nivel do Óleo")
                                         .Inicial(1753)
                                         .Grandeza("Nível", "nivel_oleo")
                                         .Unidade("%")
                                         .Escala(1000, 10, 1)
                                         .Limiar_Painel(1000)
                                         .Escrita_Propria()
                                         .Faixa_Entrada(&FAIXA)
                                         .No_Painel(" % ");
// Checked by the compiler, so a setter that put Escala(1000, 10, 1) in the wrong fields stops the
// build instead of failing a run.
static_assert(NIVEL.inicial == 1753 && NIVEL.divisor == 10 && NIVEL.casas == 1);
// Escrita_Propria takes no arguments: the write side gets its register, 14, from the row's own.
static_assert(NIVEL.escrita.registro == 14 && NIVEL.faixa_entrada == &FAIXA);
// A setter gives a copy: the row it was called on keeps its value.
constexpr Descricao_Registro BASE = Medicao("X", 1, "x");
static_assert(BASE.Inicial(5).inicial == 5 && BASE.inicial == 0);

// Compares each named constructor with a row written out by hand, then checks some starting values
// as literals.
TEST(RegisterRow, EachKindStartsAsAPlainRowOfItsTypeAndForm) {
    struct Caso {
        Descricao_Registro linha;
        Tipo_Valor tipo;
        Forma_Texto forma;
    };
    // Medicao alone starts with the short form; the other four kinds start as Inteira.
    const Caso casos[] = {
        {Medicao("M", 10, "m"), Tipo_Valor::Medicao, Forma_Texto::Curta},
        {Estado_Bits("B", 11, "b"), Tipo_Valor::Bits, Forma_Texto::Inteira},
        {Eco_Comando("E", 12, "e"), Tipo_Valor::Eco_Comando, Forma_Texto::Inteira},
        {Ajuste("A", 13, "a"), Tipo_Valor::Ajuste, Forma_Texto::Inteira},
        {Posicao_Tap("T", 14, "t"), Tipo_Valor::Posicao_Tap, Forma_Texto::Inteira},
    };
    for (const Caso& c : casos) {
        // Espera_Igual reports failures at its own lines, so the trace is what tells which row was
        // being compared.
        SCOPED_TRACE(c.linha.nome);
        // What a positional row of the same kind has when it names only its first twelve fields.
        const Descricao_Registro posicional{
            c.linha.nome, c.linha.registro, c.linha.rotulo, 0, "", "", "", 0, 1, 0, c.forma, c.tipo};
        Espera_Igual(c.linha, posicional);
        // Both rows take these fields from defaults, so the comparison above would still pass if a
        // default changed. The literals pin them.
        EXPECT_EQ(c.linha.escrita.nome, nullptr);
        EXPECT_EQ(c.linha.limiar_painel, -1.0);
        EXPECT_EQ(c.linha.painel.como, Mostra_Como::Numero);
        EXPECT_STREQ(c.linha.painel.unidade, "");
    }
}

TEST(RegisterRow, EverySetterChangesItsOwnFieldsOnly) {
    const Descricao_Registro base = Medicao("TEMP_S1", 52, "Temp sensor 1");
    // Works on a copy of base, so the cases stay independent. Each lambda assigns by hand the
    // fields its setter should change, and the others keep the value they have in base.
    auto muda = [&](auto campo) {
        Descricao_Registro r = base;
        campo(r);
        return r;
    };
    struct Caso {
        const char* nome;
        Descricao_Registro pelo_setter;
        Descricao_Registro a_mao;
    };
    // The values differ from the start of a plain measurement, so a setter that does nothing
    // fails: Inicial(1000), for one, is set against a base that starts at 0.
    const Caso casos[] = {
        {"Inicial", base.Inicial(1000), muda([](auto& r) { r.inicial = 1000; })},
        {"Grandeza", base.Grandeza("Temp. Óleo", "temperatura_oleo"),
         muda([](auto& r) { r.grandeza = "Temp. Óleo", r.grandeza_ascii = "temperatura_oleo"; })},
        {"Unidade", base.Unidade("°C"), muda([](auto& r) { r.unidade = "°C"; })},
        {"Escala", base.Escala(1000, 10, 1),
         muda([](auto& r) { r.deslocamento = 1000, r.divisor = 10, r.casas = 1; })},
        {"Forma", base.Forma(Forma_Texto::Fixa), muda([](auto& r) { r.forma = Forma_Texto::Fixa; })},
        {"Regra", base.Regra(Dobra), muda([](auto& r) { r.regra = Dobra; })},
        {"Limiar_Painel", base.Limiar_Painel(1000), muda([](auto& r) { r.limiar_painel = 1000; })},
        {"Escrita", base.Escrita("COMANDO", 293, "Comando", 2u), muda([](auto& r) {
             // The fourth value is comando_tap. The Escrita_Propria case below leaves it out, so
             // there it must keep its default.
             r.escrita = {"COMANDO", 293, "Comando", 2u};
         })},
        {"Escrita_Propria", base.Escrita_Propria(), muda([](auto& r) {
             r.escrita = {"TEMP_S1", 52, "Temp sensor 1"};
         })},
        {"Faixa_Entrada", base.Faixa_Entrada(&FAIXA), muda([](auto& r) { r.faixa_entrada = &FAIXA; })},
        {"Estados", base.Estados(ESTADOS), muda([](auto& r) { r.estados = ESTADOS, r.n_estados = 2; })},
        {"Bits_Configuraveis", base.Bits_Configuraveis(TEXTOS, TEXTOS + 1),
         muda([](auto& r) { r.bits_como_falha = TEXTOS, r.bits_como_alarme = TEXTOS + 1; })},
        {"No_Painel", base.No_Painel(" \u00b0 C", "P "),
         muda([](auto& r) { r.painel.unidade = " \u00b0 C", r.painel.prefixo = "P "; })},
        {"Liga_Desliga", base.Liga_Desliga("Desativado", "Ativado"), muda([](auto& r) {
             r.painel.como = Mostra_Como::Liga_Desliga, r.painel.desligado = "Desativado",
             r.painel.ligado = "Ativado";
         })},
        {"Texto_Do_Estado", base.Texto_Do_Estado(),
         muda([](auto& r) { r.painel.como = Mostra_Como::Estado; })},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Compares the whole row, not just the changed field, which is how a setter that also
        // touches a neighbouring field is caught.
        Espera_Igual(c.pelo_setter, c.a_mao);
    }
}

}  // namespace
