# Sourced by the end-to-end update scripts: the release server of a test, HTTPS on 127.0.0.1 with a
# certificate made for the run, serving $work/www. Needs $work and $src.
# Sets www, out (the folder the releases go to), server (its process) and port; the server's stdin
# is held on descriptor 3, and it ends when that closes (the caller's EXIT trap closes it).
inicia_servidor_https() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
        -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
    www=$work/www
    out=$www/software/oficial/Quiral_Serial_TCP
    mkdir -p "$out"
    mkfifo "$work/server-stdin"
    /usr/bin/python3 "$src/tests/update/https_server.py" "$www" "$work/cert.pem" "$work/key.pem" \
        <"$work/server-stdin" >"$work/port" 2>"$work/requests.log" &
    server=$!
    exec 3>"$work/server-stdin"
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
    port=$(head -n1 "$work/port")
}
