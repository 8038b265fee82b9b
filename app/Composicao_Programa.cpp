#include "Composicao_Programa.h"

#include <QThreadPool>
#include <vector>

#include "Alarmes_Do_Catalogo.h"
#include "Banco_Dados.h"
#include "Defaut_Setup.h"
#include "Destino_Banco.h"
#include "Diario_Recente.h"
#include "Janela_Alarmes.h"
#include "Motor_Scan.h"
#include "Publicador_Mqtt.h"
#include "Servico_Alarmes.h"
#include "Tendencias.h"

Composicao_Programa::Composicao_Programa(Estado_Supervisao& estado, const Catalogo& catalogo, Tela_Scan& tela,
                                         std::unique_ptr<Esperas> esperas, const Opcoes_Controlador& opcoes,
                                         const std::string& usuario)
    : estado_(estado), catalogo_(catalogo) {
    // Our own pool for the scan task, and the engine that runs it there.
    pool_ = std::make_unique<QThreadPool>();
    motor_ = std::make_unique<Motor_Scan>(estado_, tela, *pool_, std::move(esperas));

    // The history of every value, fed by the scan engine's samples on a thread of its own; with a
    // data folder, the hours before a restart come back from the store, and what it stores goes
    // there too.
    tendencias_ = std::make_unique<Tendencias>(estado_);
    std::vector<Situacao_Alarme> situacoes;
    if (!opcoes.pasta_dados.empty()) {
        Config_Banco config;
        config.pasta = opcoes.pasta_dados;
        banco_ = std::make_unique<Banco_Dados>(std::move(config));
        banco_->Carrega_Historico(tendencias_->historia(), Agora_ms() - Config_Banco::DIA_MS);
        banco_->Liga_Historico(tendencias_->historia());
        situacoes = banco_->Carrega_Situacoes();
        destino_banco_ = std::make_unique<Destino_Banco>(*banco_);
    }

    // The alarms of the devices' descriptions, evaluated on the scan's samples on a thread of
    // their own; as the program left them, until the first read says otherwise.
    std::vector<bool> polling(static_cast<std::size_t>(catalogo_.Total_Equipamentos()) + 1, false);
    for (int eq = 1; eq <= catalogo_.Total_Equipamentos(); ++eq)
        polling[static_cast<std::size_t>(eq)] = estado_.Leitura_Habilitada(eq);
    Alarmes_Do_Catalogo definicoes = Monta_Alarmes(catalogo_, polling);
    diario_recente_ = std::make_unique<Diario_Recente>();
    fila_alarmes_ = std::make_shared<Fila_Amostras>(Servico_Alarmes::CAPACIDADE_FILA);
    estado_.amostras.Assina(fila_alarmes_);
    std::vector<Destino_Alarmes*> destinos{diario_recente_.get()};
    if (destino_banco_) destinos.push_back(destino_banco_.get());
    alarmes_ = std::make_unique<Servico_Alarmes>(std::move(definicoes.alarmes), std::move(definicoes.equipamentos),
                                                 fila_alarmes_, situacoes, destinos);
    alarmes_->Registra_Sistema("Programa iniciado");
    janela_alarmes_ = std::make_unique<Janela_Alarmes>(*alarmes_, banco_.get(), *diario_recente_, catalogo_, usuario);
}

Composicao_Programa::~Composicao_Programa() {
    Encerra_Servicos();
}

void Composicao_Programa::Inicia_Publicacao(const Opcoes_Programa& opcoes) {
    publicador_ = ::Inicia_Publicacao(opcoes, estado_.amostras, catalogo_);
    if (!publicador_) return;
    publicador_->Define_Alarmes(Monta_Alarmes(catalogo_, {}).alarmes);
    alarmes_->Adiciona_Destino(publicador_.get());
}

void Composicao_Programa::Encerra_Servicos() {
    if (encerrada_) return;
    encerrada_ = true;
    // The scan task ends after its current slot; the pool waits for it so the task never outlives
    // the windows and tables it uses. Its end tells every consumer that polling has ended.
    estado_.Set_Scan_Equipamento = false;
    pool_.reset();
    motor_.reset();
    // Then the consumers, each after what it feeds: the alarms hand their last changes to the
    // publisher and the store; the history's collector stores its last samples before the store
    // lets go of the history.
    janela_alarmes_.reset();
    alarmes_->Registra_Sistema("Programa encerrado");
    alarmes_.reset();
    estado_.amostras.Cancela(fila_alarmes_);
    publicador_.reset();
    tendencias_->Encerra_Coleta();
    banco_.reset();
}
