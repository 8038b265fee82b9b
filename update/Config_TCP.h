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
    // Host and key come from the build (NORVEX_UPDATE_HOST, NORVEX_UPDATE_PUBLIC_KEY); when either is
    // empty UPDATE_URLS and PUBLIC_KEY stay empty and the check finds no update.
    ClientConfig();

    std::string APP_NAME = "Quiral_Serial_TCP";
    std::string COMPANY_NAME = "Norvex";
    int HTTP_TIMEOUT = 30;         // seconds per request
    int MAX_DOWNLOAD_RETRIES = 3;  // retries after the first attempt
    std::vector<std::string> UPDATE_URLS;
    std::string PUBLIC_KEY;  // Ed25519, 43 characters of base64 without padding
};
