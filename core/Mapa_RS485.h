// The records of the register map: one read slot per polled value and one write slot per value
// that can be sent, with the same index for the same register. The tables themselves belong to
// the supervision state (Defaut_Setup.h).
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <type_traits>

// A slot value: an integer (as read from a device) or a real number (as many operator
// edits store it). It remembers which, because the log lines print the two differently.
struct Numero {
    double v = 0.0;
    bool real = false;

    constexpr Numero() = default;
    template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    constexpr Numero(I i) : v(static_cast<double>(i)), real(false) {}
    constexpr Numero(double d) : v(d), real(true) {}

    // Integer part as the devices see it (truncated toward zero, like int() would).
    long long toInt() const { return static_cast<long long>(v); }
    double toDouble() const { return v; }

    // Log text: an integer without a decimal point; a real number in its shortest
    // round-trip form with at least one digit after the point ("25.0", "0.05").
    std::string texto() const;

    friend bool operator==(const Numero& a, const Numero& b) { return a.v == b.v && a.real == b.real; }
    friend bool operator!=(const Numero& a, const Numero& b) { return !(a == b); }
};

// Whole register value of a number being written: the fraction is dropped, except that a
// product that lands a rounding error below a whole number (1.001 * 1000 = 1000.9999999999999)
// counts as that whole number, so an entry of 1.001 A is sent as 1001 and not 1000.
long long Valor_Registro(double v);

// Shortest round-trip decimal text of a double, always with a decimal point and never with an
// exponent ("25.0", "-100.0", "0.05", "0.0005", "100000.0").
std::string Texto_Real(double d);

// A slot value that both threads read and write: every load and store is indivisible.
class Valor_Atomico {
  public:
    Valor_Atomico() = default;
    Valor_Atomico(const Valor_Atomico&) = delete;
    Valor_Atomico& operator=(const Valor_Atomico&) = delete;

    Numero load() const { return v_.load(std::memory_order_acquire); }
    void store(Numero n) { v_.store(n, std::memory_order_release); }
    operator Numero() const { return load(); }
    Valor_Atomico& operator=(Numero n) {
        store(n);
        return *this;
    }
    double num() const { return load().v; }
    long long toInt() const { return load().toInt(); }
    std::string texto() const { return load().texto(); }

  private:
    std::atomic<Numero> v_{Numero{}};
};

// Read record. Field order and defaults are those of the register map template.
struct Read_Registro_Dic {
    std::atomic<bool> Enable{true};
    std::atomic<int> Address{0};
    std::atomic<int> Registry{0};
    Valor_Atomico Value;
    std::string Msg{"str"};  // set once while the map is loaded, read-only afterwards
    std::atomic<double> Sleep{0.002};
};

// Write record.
struct Write_Registro_Dic {
    std::atomic<bool> Flag{false};
    std::atomic<int> Address{0};
    std::atomic<int> Registry{0};
    Valor_Atomico Value;
    std::string Msg{"str"};  // set once while the map is loaded, read-only afterwards
    std::atomic<int> Retry{3};
    // Counts the operator's requests: a request queued while the previous one is on the line is
    // told apart from it, so settling the one sent never drops the new one.
    std::atomic<unsigned> Pedido{0};
    // Set by the scan thread: the request on the line now (0: none), and the latest request given
    // up (no attempt left, or dropped by the read pass; 0: none).
    std::atomic<unsigned> Na_Linha{0};
    std::atomic<unsigned> Desistido{0};
};

// The slot tables have room for this many slots; the devices of the catalogue use a contiguous
// range each, from slot 0 up.
constexpr int DEFAULT_MAX_REGISTRE = 200;
