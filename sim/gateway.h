// The Modbus TCP gateway: unit 1, holding registers 0 to the table's last slot (177 for the case) =
// the slot image of the case.
#pragma once

#include <modbus.h>

#include <string>
#include <vector>

#include "case_model.h"
#include "journal.h"

namespace norvex_sim {

class Gateway {
  public:
    Gateway(Case& c, Journal& journal, int stop_fd) : case_(c), journal_(journal), stop_fd_(stop_fd) {}
    ~Gateway();

    // Listens on 127.0.0.1:port; port 0 takes a free port.
    bool listen(int port, std::string& error);
    int port() const { return port_; }
    void run();  // until the stop descriptor becomes readable

  private:
    struct Connection {
        int fd;
        int answered;
    };
    bool serve(Connection& conn);  // false: close the connection
    bool wait_or_stop(int ms);

    Case& case_;
    Journal& journal_;
    int stop_fd_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    int listen_fd_ = -1;
    int port_ = 0;
    long requests_ = 0;
    std::vector<Connection> connections_;
};

}  // namespace norvex_sim
