#!/usr/bin/env bash
# Makes the throwaway certificate authorities and server certificates of the HTTPS tests.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
# Made again when this script is newer than what it made.
[ -f done ] && [ done -nt "$0" ] && exit 0

ca() {  # name
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Ovelle Test $1" \
        -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
leaf() {  # name, ca, subjectAltName
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1-key.pem" -out "$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\n' "$3" > "$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2-key.pem" -CAcreateserial -days 3650 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}
ca trusted-ca
ca untrusted-ca
leaf server trusted-ca "IP:127.0.0.1,DNS:localhost"
leaf wrong-host trusted-ca "DNS:wrong.example"
leaf untrusted-server untrusted-ca "IP:127.0.0.1,DNS:localhost"
# Self-signed, as a home server behind nginx or caddy often is: two of them for the same
# address, so that a changed certificate can be told from the one trusted.
self_signed() {  # name
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$1" \
        -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
        -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
self_signed self-signed
self_signed self-signed-other
# Self-signed and expired since 2021, signed by `openssl ca`, which takes past dates.
openssl req -newkey rsa:2048 -nodes -subj "/CN=expired" -keyout expired-key.pem \
    -out expired.csr 2>/dev/null
rm -rf expired-ca && mkdir expired-ca && touch expired-ca/index.txt && echo 01 > expired-ca/serial
cat > expired-ca/ca.cnf <<'EOF_CNF'
[ca]
default_ca = expired_ca
[expired_ca]
dir = expired-ca
database = expired-ca/index.txt
serial = expired-ca/serial
new_certs_dir = expired-ca
default_md = sha256
policy = any
x509_extensions = leaf
[any]
commonName = supplied
[leaf]
subjectAltName = IP:127.0.0.1,DNS:localhost
EOF_CNF
openssl ca -batch -config expired-ca/ca.cnf -selfsign -keyfile expired-key.pem -in expired.csr \
    -startdate 20200101000000Z -enddate 20210101000000Z -out expired.pem 2>/dev/null
touch done
