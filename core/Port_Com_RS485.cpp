#include "Port_Com_RS485.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

std::string nome_do_tipo(const std::type_info& tipo) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

}  // namespace

WorkerSignals::~WorkerSignals() { (void)ultimo_sinal.load(std::memory_order_acquire); }

Worker::~Worker() {
    // Posted to the signals' own thread, after the queued `finished` already on its way.
    worker_signals->deleteLater();
}

void Worker::run() {
    (void)publicado_.load(std::memory_order_acquire);
    std::string tipo, mensagem;
    bool falhou = true;
    QVariant valor;
    try {
        Progress_Callback progresso = [s = worker_signals](int p) { emit s->progress(p); };
        valor = funcao_(progresso);
        falhou = false;
    } catch (const std::exception& e) {
        tipo = nome_do_tipo(typeid(e));
        mensagem = e.what();
    } catch (...) {
        const std::type_info* t = abi::__cxa_current_exception_type();
        tipo = t != nullptr ? nome_do_tipo(*t) : std::string("unknown");
        mensagem = "unknown failure";
    }
    if (falhou) {
        const std::string relatorio = "Scan task failed: " + tipo + ": " + mensagem;
        std::cout << relatorio << std::endl;
        emit worker_signals->error(QString::fromStdString(tipo), QString::fromStdString(mensagem),
                            QString::fromStdString(relatorio));
    } else {
        emit worker_signals->result(valor);
    }
    emit worker_signals->finished();
    worker_signals->ultimo_sinal.store(true, std::memory_order_release);
}
