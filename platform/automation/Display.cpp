#include "platform/automation/Display.h"

namespace automation {

namespace {

std::function<double()>& ProviderX() {
  static std::function<double()> f;
  return f;
}

std::function<double()>& ProviderY() {
  static std::function<double()> f;
  return f;
}

constexpr double DefaultTwipsPerPixel = 15.0;

// Callers divide by the result: a provider that has no screen to ask and
// answers 0, a negative value or NaN gets the default instead.
double Ask(const std::function<double()>& provider) {
  if (!provider) return DefaultTwipsPerPixel;
  double v = provider();
  return v > 0 && v < 1e6 ? v : DefaultTwipsPerPixel;
}

}  // namespace

double TwipsPerPixelX() {
  return Ask(ProviderX());
}

double TwipsPerPixelY() {
  return Ask(ProviderY());
}

void SetTwipsPerPixelProvider(std::function<double()> x, std::function<double()> y) {
  ProviderX() = std::move(x);
  ProviderY() = std::move(y);
}

}  // namespace automation
