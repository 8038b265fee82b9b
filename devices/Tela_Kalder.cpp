#include "Tela_Kalder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include "Formato_Monitores.h"
#include "Regras_Kalder.h"
#include "ui_Display_Kalder.h"

namespace {

// Mask of each fan group in the KALDER_RESF value, indexed by group minus one: group 3 is index 2
// and mask 4. Refresh and click use the same table, so they agree on the bit.
constexpr int BIT_GRUPO[3] = {1, 2, 4};
// Captions name what the next click does, not the present state: a group that is on shows the
// Desliga text.
const char* const TEXTO_DESLIGA[3] = {"Desliga Gr 1", "Desliga Gr 2", "Desliga Gr 3"};
const char* const TEXTO_LIGA[3] = {"Liga Gr 1", "Liga Gr 2", "Liga Gr 3"};

// The slots of windings 1..3.
struct Slots_Enrolamento {
    // Filled by position and all of one type, so two slots swapped in a row of SLOT_ENROLAMENTO
    // would still compile and show each other's values.
    int temperatura, gradiente, carga, primaria, secundaria, vida;
};
constexpr Slots_Enrolamento SLOT_ENROLAMENTO[3] = {
    {Read_KALDER_TEMP_ENR1, Read_KALDER_GRAD_FINAL_ENR1, Read_KALDER_CARGA_ENR1, Read_KALDER_COR_PRI_TC1,
     Read_KALDER_COR_SEC_TC1, Read_KALDER_PERCENTO_ENR1},
    {Read_KALDER_TEMP_ENR2, Read_KALDER_GRAD_FINAL_ENR2, Read_KALDER_CARGA_ENR2, Read_KALDER_COR_PRI_TC2,
     Read_KALDER_COR_SEC_TC2, Read_KALDER_PERCENTO_ENR2},
    {Read_KALDER_TEMP_ENR3, Read_KALDER_GRAD_FINAL_ENR3, Read_KALDER_CARGA_ENR3, Read_KALDER_COR_PRI_TC3,
     Read_KALDER_COR_SEC_TC3, Read_KALDER_PERCENTO_ENR3},
};
// The status masks in the order of the LED columns; the first three are the fan groups the main
// panel lights.
constexpr int SLOT_STATUS[6] = {Read_KALDER_ST_GR1, Read_KALDER_ST_GR2, Read_KALDER_ST_GR3,
                                Read_KALDER_ST_ATA, Read_KALDER_ST_DTA, Read_KALDER_ST_FAIL};

// A temperature typed on the main panel, in its sensor's row.
Campo_Operador Campo_Temperatura(Estado_Supervisao& e, int slot) {
    const Valor_Catalogo& linha = e.catalogo().Slot(slot);
    return Campo_Operador(e, EQ_KALDER, slot,
                          [&linha](const std::string& texto) { return Le_Temperatura_Kalder(linha, texto); });
}

Campo_Operador Campo_Corrente(Estado_Supervisao& e, int slot) {
    return Campo_Operador(e, EQ_KALDER, slot, Leitor_Do_Catalogo(e.catalogo().Slot(slot), {"A"}));
}

// A life bar whose text changes paints itself at once inside setValue; it is painted with the rest
// of the panel after the tick instead.
void Mostra_Vida(QProgressBar* barra, int valor) {
    barra->setUpdatesEnabled(false);
    barra->setValue(valor);
    barra->setUpdatesEnabled(true);  // which asks for the paint
}

}  // namespace

Tela_Kalder::Tela_Kalder(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_KALDER, contexto,
                       {"action_Kalder", "pushButton_Kalder", {"frame_Kalder", "frame", "frame_3"}}),
      App_Kalder(std::make_unique<Ui_Display_Kalder>()),
      // "Temp. Óleo" writes the oil sensor, TEMP_S2 (register 53); "Temp. Ambiente" the ambient
      // one, TEMP_S1 (register 52).
      oleo_(Campo_Temperatura(contexto.estado, Write_KALDER_TEMP_S2)),
      ambiente_(Campo_Temperatura(contexto.estado, Write_KALDER_TEMP_S1)),
      corrente_secundaria_{{Campo_Corrente(contexto.estado, Write_KALDER_COR_SEC_TC1),
                            Campo_Corrente(contexto.estado, Write_KALDER_COR_SEC_TC2),
                            Campo_Corrente(contexto.estado, Write_KALDER_COR_SEC_TC3)}} {
    App_Kalder->setupUi(Janela());
    const Ui_Display_Kalder* d = App_Kalder.get();
    const Estado_Supervisao& e = contexto.estado;
    // The detail window's "Temp. Óleo" field is named S1 too.
    oleo_detalhe_ = Campo_Valor(d->lineEdit_Kalder_Tem_S1, e, Read_KALDER_TEMP_S2);
    ambiente_detalhe_ = Campo_Valor(d->lineEdit_Kalder_Tem_S2, e, Read_KALDER_TEMP_S1);
    const std::array<QLineEdit*, 3> temperatura{d->lineEdit_Kalder_Tem_Enr1, d->lineEdit_Kalder_Tem_Enr2,
                                                d->lineEdit_Kalder_Tem_Enr3};
    const std::array<QLineEdit*, 3> gradiente{d->lineEdit_Kalder_Grad_Enr1, d->lineEdit_Kalder_Grad_Enr2,
                                              d->lineEdit_Kalder_Grad_Enr3};
    const std::array<QLineEdit*, 3> carga{d->lineEdit_Kalder_Car_Enr1, d->lineEdit_Kalder_Car_Enr2,
                                          d->lineEdit_Kalder_Car_Enr3};
    const std::array<QLineEdit*, 3> primaria{d->lineEdit_Kalder_Cor_Pri_Enr1, d->lineEdit_Kalder_Cor_Pri_Enr2,
                                             d->lineEdit_Kalder_Cor_Pri_Enr3};
    for (std::size_t n = 0; n < 3; ++n) {
        const Slots_Enrolamento& s = SLOT_ENROLAMENTO[n];
        temperatura_[n] = Campo_Valor(temperatura[n], e, s.temperatura);
        gradiente_[n] = Campo_Valor(gradiente[n], e, s.gradiente);
        carga_[n] = Campo_Valor(carga[n], e, s.carga);
        corrente_primaria_[n] = Campo_Valor(primaria[n], e, s.primaria);
    }
    ventilacao_ = {d->pushButton_Kalder_Ventilcao_Gr1, d->pushButton_Kalder_Ventilcao_Gr2,
                   d->pushButton_Kalder_Ventilcao_Gr3};
    leds_acionamento_ = {{
        {d->Imagem_Kalder_Led_Gr1_S1, d->Imagem_Kalder_Led_Gr1_S2, d->Imagem_Kalder_Led_Gr1_Enr1,
         d->Imagem_Kalder_Led_Gr1_Enr2, d->Imagem_Kalder_Led_Gr1_Enr3},
        {d->Imagem_Kalder_Led_Gr2_S1, d->Imagem_Kalder_Led_Gr2_S2, d->Imagem_Kalder_Led_Gr2_Enr1,
         d->Imagem_Kalder_Led_Gr2_Enr2, d->Imagem_Kalder_Led_Gr2_Enr3},
        {d->Imagem_Kalder_Led_Gr3_S1, d->Imagem_Kalder_Led_Gr3_S2, d->Imagem_Kalder_Led_Gr3_Enr1,
         d->Imagem_Kalder_Led_Gr3_Enr2, d->Imagem_Kalder_Led_Gr3_Enr3},
        {d->Imagem_Kalder_Led_ATA_S1, d->Imagem_Kalder_Led_ATA_S2, d->Imagem_Kalder_Led_ATA_Enr1,
         d->Imagem_Kalder_Led_ATA_Enr2, d->Imagem_Kalder_Led_ATA_Enr3},
        {d->Imagem_Kalder_Led_DTA_S1, d->Imagem_Kalder_Led_DTA_S2, d->Imagem_Kalder_Led_DTA_Enr1,
         d->Imagem_Kalder_Led_DTA_Enr2, d->Imagem_Kalder_Led_DTA_Enr3},
        {d->Imagem_Kalder_Led_Fail_S1, d->Imagem_Kalder_Led_Fail_S2, d->Imagem_Kalder_Led_Fail_Enr1,
         d->Imagem_Kalder_Led_Fail_Enr2, d->Imagem_Kalder_Led_Fail_Enr3},
    }};
    // The window's fields are refreshed while it is closed too, so it always opens on current values.
    corrente_secundaria_[0].Liga(d->lineEdit_Kalder_Cor_Sec_Enr1, Janela(), [this] { GravaEscritaKalder_TC1(); });
    corrente_secundaria_[1].Liga(d->lineEdit_Kalder_Cor_Sec_Enr2, Janela(), [this] { GravaEscritaKalder_TC2(); });
    corrente_secundaria_[2].Liga(d->lineEdit_Kalder_Cor_Sec_Enr3, Janela(), [this] { GravaEscritaKalder_TC3(); });
}

Tela_Kalder::~Tela_Kalder() = default;

void Tela_Kalder::Liga_Secao() {
    No_Painel& p = painel_;
    const char* const enrolamento[3] = {"lineEdit_Kalder_Tem_Enr1", "lineEdit_Kalder_Tem_Enr2",
                                        "lineEdit_Kalder_Tem_Enr3"};
    for (std::size_t n = 0; n < 3; ++n)
        p.enrolamento[n] = Campo_Valor(Do_Painel<QLineEdit>(QString::fromLatin1(enrolamento[n])), estado(),
                                       SLOT_ENROLAMENTO[n].temperatura);
    p.ventilacao = {Do_Painel<QPushButton>("pushButton_Kalder_Ventilcao_Gr1"),
                    Do_Painel<QPushButton>("pushButton_Kalder_Ventilcao_Gr2"),
                    Do_Painel<QPushButton>("pushButton_Kalder_Ventilcao_Gr3")};
    p.led_grupo = {Do_Painel<QLabel>("Imagem_Kalder_Led_Gr1"), Do_Painel<QLabel>("Imagem_Kalder_Led_Gr2"),
                   Do_Painel<QLabel>("Imagem_Kalder_Led_Gr3")};
    p.led_ata = Do_Painel<QLabel>("Imagem_Kalder_Led_ATA");
    p.led_dta = Do_Painel<QLabel>("Imagem_Kalder_Led_DTA");
    p.vida = {Do_Painel<QProgressBar>("progressBar_Vida_Enr1"), Do_Painel<QProgressBar>("progressBar_Vida_Enr2"),
              Do_Painel<QProgressBar>("progressBar_Vida_Enr3")};
    p.saude_critico = Do_Painel<QLabel>("Imagem_Quadidade_Critico");
    p.saude_ruim = Do_Painel<QLabel>("Imagem_Quadidade_Ruim");
    p.saude_bom = Do_Painel<QLabel>("Imagem_Quadidade_Bom");

    QObject* ctx = Painel();
    Conecta(p.ventilacao[0], ctx, [this] { Set_Ventilacao_Kalder_GR1(); });
    Conecta(p.ventilacao[1], ctx, [this] { Set_Ventilacao_Kalder_GR2(); });
    Conecta(p.ventilacao[2], ctx, [this] { Set_Ventilacao_Kalder_GR3(); });
    oleo_.Liga(Do_Painel<QLineEdit>("lineEdit_Kalder_Tem_S1"), ctx, [this] { GravaEscritaKalder_S1(); });
    ambiente_.Liga(Do_Painel<QLineEdit>("lineEdit_Kalder_Tem_S2"), ctx, [this] { GravaEscritaKalder_S2(); });
}

void Tela_Kalder::show_Tela_Scan_Kalder() {
    // The fan buttons are wired on the first opening only; a second connection would run the
    // handler twice for one click.
    if (!Mostra_Janela()) return;
    QObject* ctx = Janela();
    Conecta(ventilacao_[0], ctx, [this] { Set_Ventilacao_Kalder_GR1(); });
    Conecta(ventilacao_[1], ctx, [this] { Set_Ventilacao_Kalder_GR2(); });
    Conecta(ventilacao_[2], ctx, [this] { Set_Ventilacao_Kalder_GR3(); });
}

void Tela_Kalder::Mostra_Ventilacao(const std::array<QPushButton*, 3>& botoes) {
    const long long resf = Bits(Read_KALDER_RESF);
    for (int g = 0; g < 3; ++g) {
        Set_Config_Kalder_[g] = Grupo_Kalder_Pelo_Registro(resf, BIT_GRUPO[g]);
        if (botoes[g] != nullptr && !Em_Aba_Oculta(botoes[g])) {
            const QString texto = QString::fromLatin1(Set_Config_Kalder_[g] ? TEXTO_DESLIGA[g] : TEXTO_LIGA[g]);
            if (botoes[g]->text() != texto) botoes[g]->setText(texto);
        }
        // One register carries the three groups: a command of any is pending on all three.
        Marca_Comando(botoes[g], Write_KALDER_RESF);
    }
}

void Tela_Kalder::Atualiza_tela_Kalder() {
    Atualiza_Estatistica();
    auto texto = [this](int slot) { return Campo_Valor::Texto(estado(), slot); };

    // Main panel.
    if (Painel() != nullptr) {
        No_Painel& p = painel_;
        // A field that keeps its text still says what its write and its value are.
        if (Mostra_No_Painel(Linha(Read_KALDER_TEMP_S2), Valor(Read_KALDER_TEMP_S2)))
            oleo_.Mostra(texto(Read_KALDER_TEMP_S2));
        else
            oleo_.Atualiza_Marca();
        if (Mostra_No_Painel(Linha(Read_KALDER_TEMP_S1), Valor(Read_KALDER_TEMP_S1)))
            ambiente_.Mostra(texto(Read_KALDER_TEMP_S1));
        else
            ambiente_.Atualiza_Marca();
        for (Campo_Valor& c : p.enrolamento) c.Atualiza();

        Mostra_Ventilacao(p.ventilacao);

        for (int g = 0; g < 3; ++g) Led(p.led_grupo[g], Bits(SLOT_STATUS[g]) != 0);
        Led(p.led_ata, Bits(Read_KALDER_ST_ATA) != 0);
        Led(p.led_dta, Bits(Read_KALDER_ST_DTA) != 0);

        for (int e = 0; e < 3; ++e) {
            const int slot = SLOT_ENROLAMENTO[e].vida;
            if (const auto vida = Barra_Vida_Kalder(Linha(slot), Valor(slot)); vida && p.vida[e]->value() != *vida)
                Mostra_Vida(p.vida[e], *vida);
        }
    }

    // Detail window, "Indicação" tab: no threshold on the temperatures here.
    oleo_detalhe_.Atualiza();
    ambiente_detalhe_.Atualiza();
    for (int e = 0; e < 3; ++e) {
        temperatura_[e].Atualiza();
        gradiente_[e].Atualiza();
        carga_[e].Atualiza();
        corrente_primaria_[e].Atualiza();
        corrente_secundaria_[e].Mostra(texto(SLOT_ENROLAMENTO[e].secundaria));
    }

    Mostra_Ventilacao(ventilacao_);

    // "Acionamento" tab: one LED per bit of each status mask.
    for (int linha = 0; linha < 6; ++linha) {
        const long long mascara = Bits(SLOT_STATUS[linha]);
        for (int bit = 0; bit < 5; ++bit) Led(leds_acionamento_[linha][bit], (mascara & (1LL << bit)) != 0);
    }
}

void Tela_Kalder::Atualiza_Qualidadede_Vida() {
    if (Painel() == nullptr) return;
    const Imagens_Led& l = leds();
    const QPixmap* critico = &l.Imagem_Led_CZ;
    const QPixmap* ruim = &l.Imagem_Led_CZ;
    const QPixmap* bom = &l.Imagem_Led_CZ;
    // Unknown is never good: while the Kalder's values are not live (before its first read, after
    // a stop, while it is silent), or its status words read bad, no LED is lit; its frame carries
    // the device's mark.
    const Estado_Supervisao& e = estado();
    const bool conhecido = e.Equipamento_Vivo(Equipamento()) && e.qualidade.Do_Slot(Read_KALDER_ST_DTA) == Qualidade::Boa &&
                           e.qualidade.Do_Slot(Read_KALDER_ST_ATA) == Qualidade::Boa;
    if (!conhecido) {
    } else if (Valor(Read_KALDER_ST_DTA) != 0)
        critico = &l.Imagem_Led_VR;
    else if (Valor(Read_KALDER_ST_ATA) != 0)
        ruim = &l.Imagem_Led_AM;
    else
        bom = &l.Imagem_Led_VD;
    Mostra_Led(painel_.saude_critico, *critico);
    Mostra_Led(painel_.saude_ruim, *ruim);
    Mostra_Led(painel_.saude_bom, *bom);
}

void Tela_Kalder::Alterna_Grupo(int g) {
    // Only group g is worked out from the register as it reads now; the other two keep their state
    // from the latest refresh or click. One register value covers all three groups, so they go
    // along in the write.
    Set_Config_Kalder_[g] = Grupo_Kalder_Apos_Clique(Bits(Read_KALDER_RESF), BIT_GRUPO[g]);
    const int valor = Registro_Ventilacao_Kalder(Set_Config_Kalder_[0], Set_Config_Kalder_[1], Set_Config_Kalder_[2]);
    // Echoed at once so the next refresh already shows the new captions.
    estado().Enfileira_Escrita(Write_KALDER_RESF, Numero(valor), EQ_KALDER, Numero(valor));
}

// "Temp. Óleo": the field shows the value it queued at once.
void Tela_Kalder::GravaEscritaKalder_S1() {
    if (const auto v = oleo_.Grava()) oleo_.Widget()->setText(Texto(Texto_No_Painel(Linha(Write_KALDER_TEMP_S2), *v)));
}

void Tela_Kalder::GravaEscritaKalder_S2() {
    if (const auto v = ambiente_.Grava())
        ambiente_.Widget()->setText(Texto(Texto_No_Painel(Linha(Write_KALDER_TEMP_S1), *v)));
}

// The field is rewritten by the refresh that follows.
void Tela_Kalder::Grava_Corrente(int e) {
    // The result is not needed here, unlike in the temperature handlers. The index e is not
    // checked: 0 to 2 for windings 1 to 3.
    corrente_secundaria_[e].Grava();
}
