// The serial side: every device of the case on one RTU line, served on a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

#include "case_model.h"
#include "journal.h"

namespace norvex_sim {

class RtuServer {
  public:
    RtuServer(Case& c, Journal& journal, int stop_fd) : case_(c), journal_(journal), stop_fd_(stop_fd) {}
    ~RtuServer();

    // Creates the pseudo-terminal (57600 8N2, raw) and the optional link to it.
    bool open(const std::string& link_path, std::string& error);
    const std::string& path() const { return path_; }
    void run();  // until the stop descriptor becomes readable

  private:
    void take_frames(bool silence);
    void handle_frame(const std::uint8_t* frame, std::size_t size);
    void send(const std::vector<std::uint8_t>& reply);
    void send_due();

    struct Pending {
        double due;
        std::vector<std::uint8_t> bytes;
    };

    Case& case_;
    Journal& journal_;
    int stop_fd_;
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::string link_;
    std::vector<std::uint8_t> buffer_;
    std::vector<Pending> pending_;  // delayed replies, in the order they fall due
};

}  // namespace norvex_sim
