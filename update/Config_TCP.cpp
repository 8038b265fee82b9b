#include "Config_TCP.h"

#include <cstdlib>

#include "Config_TCP_build.h"

ClientConfig::ClientConfig() {
    const std::string host = NORVEX_UPDATE_HOST;
    const std::string key = NORVEX_UPDATE_PUBLIC_KEY;
#ifdef NORVEX_UPDATE_LOOPBACK_PORT_FROM_ENV
    // Test builds only: the test service listens on a port chosen at run time, always on 127.0.0.1,
    // with a certificate made for the run.
    if (const char* port = std::getenv("NORVEX_UPDATE_TEST_PORT"); port && !key.empty()) {
        UPDATE_URLS = {"https://127.0.0.1:" + std::to_string(std::atoi(port)) + UPDATE_PATH};
        PUBLIC_KEY = key;
        SECOND_PUBLIC_KEY = NORVEX_UPDATE_SECOND_PUBLIC_KEY;
        if (const char* ca = std::getenv("NORVEX_UPDATE_TEST_CA")) CA_FILE = ca;
        return;
    }
#endif
    if (host.empty() || key.empty()) return;
    UPDATE_URLS = {"https://" + host + UPDATE_PATH};
    PUBLIC_KEY = key;
    SECOND_PUBLIC_KEY = NORVEX_UPDATE_SECOND_PUBLIC_KEY;
}
