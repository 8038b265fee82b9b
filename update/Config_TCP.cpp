#include "Config_TCP.h"

#include "Config_TCP_build.h"

ClientConfig::ClientConfig() {
    const std::string host = NORVEX_UPDATE_HOST;
    const std::string key = NORVEX_UPDATE_PUBLIC_KEY;
    if (host.empty() || key.empty()) return;
    UPDATE_URLS = {"https://" + host + UPDATE_PATH};
    PUBLIC_KEY = key;
}
