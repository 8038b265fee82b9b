#pragma once
// Program identity and the settings given to the update client.

#include <string>
#include <vector>

// Program identity as published on the update service.
inline constexpr const char* PROGRAM_NAME = "Quiral_Serial_TCP";
inline constexpr const char* PROGRAM_VERSION = "1.0.2";
inline constexpr const char* PROGRAM_CHANNEL = "stable";

// Path under which the service publishes the releases of this program.
inline constexpr const char* UPDATE_PATH = "/software/oficial/Quiral_Serial_TCP/";

struct ClientConfig {
    // Host and keys come from the build (NORVEX_UPDATE_HOST, NORVEX_UPDATE_PUBLIC_KEY,
    // NORVEX_UPDATE_SECOND_PUBLIC_KEY); when host or first key is empty UPDATE_URLS and PUBLIC_KEY stay
    // empty and the check finds no update.
    ClientConfig();

    std::string APP_NAME = "Quiral_Serial_TCP";
    std::string COMPANY_NAME = "Norvex";
    // Seconds: caps one request of the release-list check (within CHECK_TIME_BUDGET_MS) and is the
    // window in which a download must keep moving; a long download may take longer as a whole.
    int HTTP_TIMEOUT = 30;
    int MAX_DOWNLOAD_RETRIES = 3;  // retries after the first attempt
    std::vector<std::string> UPDATE_URLS;
    std::string PUBLIC_KEY;  // Ed25519, 43 characters of base64 without padding
    // Optional second key (NORVEX_UPDATE_SECOND_PUBLIC_KEY): a list signed with either verifies, so the
    // service can change keys without stranding the installed programs.
    std::string SECOND_PUBLIC_KEY;
    // Extra trust anchors for the service's certificate; empty = the system's store. Only test builds
    // set it (the test service's own certificate).
    std::string CA_FILE;
};
