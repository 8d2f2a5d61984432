#pragma once
#include <stdexcept>

// The stored row is no longer the one that was read and shown: another clerk or the import changed
// or removed it since. Nothing was written.
class FilaCambiada : public std::runtime_error {
 public:
  explicit FilaCambiada(bool borrada)
      : std::runtime_error(borrada ? "El registro ya no existe" : "El registro ha cambiado"), borrada_(borrada) {}
  bool borrada() const { return borrada_; }

 private:
  bool borrada_;
};
