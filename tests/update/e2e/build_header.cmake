# Writes the update settings header of the end-to-end player from the key made at build time.
# -DPUB=release.pub -DOUT=Config_TCP_build.h
file(READ "${PUB}" key)
string(STRIP "${key}" key)
file(WRITE "${OUT}.new" "#pragma once
// Generated for the end-to-end update test: the key of ${PUB}, the service on 127.0.0.1.
#define NORVEX_UPDATE_HOST \"\"
#define NORVEX_UPDATE_PUBLIC_KEY \"${key}\"
#define NORVEX_UPDATE_SECOND_PUBLIC_KEY \"\"
")
file(RENAME "${OUT}.new" "${OUT}")
