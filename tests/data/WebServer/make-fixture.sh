#!/bin/sh
# Makes the test web server's TLS fixture: a throwaway authority and its
# certificate for 127.0.0.1 and localhost, and a second authority's one that
# the tests do not trust. Test fixtures only: nothing here guards anything.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
days=36500
cat > "$work/server.ext" <<'END'
basicConstraints=CA:FALSE
keyUsage=digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
END
authority() { # name, subject
  openssl req -x509 -newkey rsa:2048 -nodes -days $days -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$work/$1.key" -out "$work/$1.pem"
}
server() { # authority, output name
  openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$2.key" -out "$work/$2.csr"
  openssl x509 -req -in "$work/$2.csr" -CA "$work/$1.pem" -CAkey "$work/$1.key" -CAcreateserial \
    -days $days -extfile "$work/server.ext" -out "$2.pem"
}
authority ca "Plasmor test authority"
authority other "Plasmor untrusted test authority"
server ca server
server other untrusted-server
cp "$work/ca.pem" ca.pem
