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

}  // namespace

double TwipsPerPixelX() { return ProviderX() ? ProviderX()() : DefaultTwipsPerPixel; }

double TwipsPerPixelY() { return ProviderY() ? ProviderY()() : DefaultTwipsPerPixel; }

void SetTwipsPerPixelProvider(std::function<double()> x, std::function<double()> y) {
    ProviderX() = std::move(x);
    ProviderY() = std::move(y);
}

}  // namespace automation
