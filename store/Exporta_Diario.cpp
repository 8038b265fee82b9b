// A journal query written as CSV, whole or not at all.
#include "Nucleo_Banco.h"

std::string Banco_Dados::Exporta_Eventos_CSV(const Filtro_Eventos& filtro, const std::string& arquivo) const {
    if (arquivo.empty()) return "Nenhum arquivo indicado.";
    // Written beside the target and renamed over it at the end: a failure leaves nothing half-written.
    std::string temporario = arquivo + ".XXXXXX";
    const int fd = ::mkstemp(temporario.data());
    if (fd < 0) return "Não foi possível gravar " + arquivo + ": " + std::strerror(errno);
    FILE* saida = ::fdopen(fd, "w");
    if (!saida) {
        const int erro = errno;
        ::close(fd);
        ::unlink(temporario.c_str());
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(erro);
    }
    bool ok = std::fputs("tempo,equipamento,alarme,tipo,texto,estado,severidade,usuario,detalhe\n", saida) >= 0;
    const std::string erro_consulta = n_->Percorre(filtro, [&](const Evento& e) {
        std::string linha = Texto_Tempo_ISO(e.t_ms);
        linha += ',' + Campo_Csv(e.equipamento_nome);
        linha += ',' + Campo_Csv(e.alarme_id);
        linha += ',' + Campo_Csv(Texto_Tipo_Evento(e.tipo));
        linha += ',' + Campo_Csv(e.texto);
        // State and severity belong to alarms; a write or a system event has neither.
        const bool de_alarme = !e.alarme_id.empty();
        linha += ',' + (de_alarme ? Campo_Csv(Texto_Estado(e.estado)) : std::string());
        linha += ',' + (de_alarme ? Campo_Csv(Texto_Severidade(e.severidade)) : std::string());
        linha += ',' + Campo_Csv(e.usuario);
        linha += ',' + Campo_Csv(e.detalhe);
        linha += '\n';
        ok = ok && std::fwrite(linha.data(), 1, linha.size(), saida) == linha.size();
        return ok;
    });
    ok = ok && std::fflush(saida) == 0 && ::fsync(fd) == 0;
    const int erro = errno;
    ok = (std::fclose(saida) == 0) && ok;
    if (!erro_consulta.empty() || !ok) {
        ::unlink(temporario.c_str());
        if (!erro_consulta.empty()) return erro_consulta;
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(erro ? erro : EIO);
    }
    // mkstemp makes the file private; an export is an ordinary file.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::chmod(temporario.c_str(), 0666 & ~mascara);
    if (std::rename(temporario.c_str(), arquivo.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporario.c_str());
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(e);
    }
    return std::string();
}
