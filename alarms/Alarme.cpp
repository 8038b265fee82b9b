#include "Alarme.h"

const char* Texto_Estado(Estado_Alarme e) {
    switch (e) {
        case Estado_Alarme::Normal: return "Normal";
        case Estado_Alarme::Ativo_Nao_Reconhecido: return "Ativo não reconhecido";
        case Estado_Alarme::Ativo_Reconhecido: return "Ativo reconhecido";
        case Estado_Alarme::Retornou_Nao_Reconhecido: return "Retornou não reconhecido";
        case Estado_Alarme::Suspenso: return "Suspenso";
        case Estado_Alarme::Fora_De_Servico: return "Fora de serviço";
    }
    return "?";
}

const char* Texto_Severidade(Severidade s) {
    switch (s) {
        case Severidade::Falha: return "Falha";
        case Severidade::Alarme: return "Alarme";
        case Severidade::Trip: return "Trip";
    }
    return "?";
}

const char* Id_Estado(Estado_Alarme e) {
    switch (e) {
        case Estado_Alarme::Normal: return "normal";
        case Estado_Alarme::Ativo_Nao_Reconhecido: return "active_unacknowledged";
        case Estado_Alarme::Ativo_Reconhecido: return "active_acknowledged";
        case Estado_Alarme::Retornou_Nao_Reconhecido: return "returned_unacknowledged";
        case Estado_Alarme::Suspenso: return "shelved";
        case Estado_Alarme::Fora_De_Servico: return "out_of_service";
    }
    return "unknown";
}

const char* Id_Severidade(Severidade s) {
    switch (s) {
        case Severidade::Falha: return "failure";
        case Severidade::Alarme: return "alarm";
        case Severidade::Trip: return "trip";
    }
    return "unknown";
}

const char* Texto_Tipo_Evento(Evento::Tipo t) {
    switch (t) {
        case Evento::Tipo::Transicao: return "Transição";
        case Evento::Tipo::Acao: return "Ação";
        case Evento::Tipo::Escrita: return "Escrita";
        case Evento::Tipo::Sistema: return "Sistema";
    }
    return "?";
}

const char* Id_Tipo_Evento(Evento::Tipo t) {
    switch (t) {
        case Evento::Tipo::Transicao: return "transition";
        case Evento::Tipo::Acao: return "action";
        case Evento::Tipo::Escrita: return "write";
        case Evento::Tipo::Sistema: return "system";
    }
    return "unknown";
}
