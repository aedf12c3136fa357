/*
 * Reads a PEM chain and key into one shared pair and gives that pair to OpenSSL during each
 * handshake. Load builds and checks a new pair on its own, then swaps it into current_ under the
 * mutex. Serve registers OnHandshake, which copies the shared pointer under the same mutex. Until
 * a first Load succeeds there is no pair, and handshakes fail.
 */
#include "tls_certificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>

namespace kxs {

struct TlsCertificate::Pair {
  X509* leaf = nullptr;
  STACK_OF(X509) * chain = nullptr;  // the certificates after the leaf
  EVP_PKEY* key = nullptr;
  // The three free functions accept null, so a pair that Load gave up on halfway is released like
  // a full one.
  ~Pair() {
    X509_free(leaf);
    sk_X509_pop_free(chain, X509_free);
    EVP_PKEY_free(key);
  }
};

namespace {

std::string OpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no detail";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

int OnHandshake(SSL* ssl, void* arg) {
  auto* self = static_cast<TlsCertificate*>(arg);
  // The copied pointer keeps the pair alive through the calls below even if Load replaces it
  // meanwhile; OpenSSL then holds its own references.
  const auto pair = self->CurrentForHandshake();
  if (!pair) return 0;
  if (SSL_use_certificate(ssl, pair->leaf) != 1 || SSL_use_PrivateKey(ssl, pair->key) != 1 ||
      SSL_set1_chain(ssl, pair->chain) != 1)
    return 0;
  return 1;
}

}  // namespace

TlsCertificate::TlsCertificate() = default;
TlsCertificate::~TlsCertificate() = default;

bool TlsCertificate::Load(const std::filesystem::path& chain, const std::filesystem::path& key,
                          std::string* error) {
  const auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  auto pair = std::make_shared<Pair>();
  std::FILE* chainFile = std::fopen(chain.c_str(), "re");
  if (!chainFile) return fail("cannot read the TLS certificate " + chain.string());
  // The first certificate in the file is taken as the leaf. The loop appends the rest in file
  // order, so a file with a leaf alone gives an empty chain.
  pair->leaf = PEM_read_X509(chainFile, nullptr, nullptr, nullptr);
  pair->chain = sk_X509_new_null();
  while (pair->leaf && pair->chain) {
    X509* next = PEM_read_X509(chainFile, nullptr, nullptr, nullptr);
    if (!next) break;
    sk_X509_push(pair->chain, next);
  }
  std::fclose(chainFile);
  ERR_clear_error();  // the end of the file reads as an error
  if (!pair->leaf) return fail("no certificate in " + chain.string());
  std::FILE* keyFile = std::fopen(key.c_str(), "re");
  if (!keyFile) return fail("cannot read the TLS key " + key.string());
  pair->key = PEM_read_PrivateKey(keyFile, nullptr, nullptr, nullptr);
  std::fclose(keyFile);
  if (!pair->key) return fail("no private key in " + key.string() + ": " + OpenSslError());
  if (X509_check_private_key(pair->leaf, pair->key) != 1)
    return fail("the TLS key does not belong to the certificate: " + OpenSslError());
  // The lock covers just the pointer swap, so reading files and checking the key hold up no
  // handshake.
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(pair);
  return true;
}

void TlsCertificate::Serve(SSL_CTX* ctx) { SSL_CTX_set_cert_cb(ctx, &OnHandshake, this); }

std::shared_ptr<const TlsCertificate::Pair> TlsCertificate::CurrentForHandshake() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

}  // namespace kxs
