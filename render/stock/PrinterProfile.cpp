#include "render/stock/PrinterProfile.h"

#include <QSettings>
#include <QString>

#include "render/RenderError.h"

namespace render {
namespace {

QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("lds"),
                   QStringLiteral("printers"));
}

QString Group(const std::string& name) {
  return QStringLiteral("profiles/") + QString::fromStdString(name);
}

void Range(const std::string& name, const char* key, int value, int low, int high) {
  if (value < low || value > high)
    throw RenderError("printer profile " + name + ": " + key + " must be from " +
                      std::to_string(low) + " to " + std::to_string(high) + ", not " +
                      std::to_string(value));
}

}  // namespace

void PrinterProfile::Check() const {
  if (name.empty() || name.size() > 100 || name.find_first_of("/\\") != std::string::npos)
    throw RenderError("a printer profile's name has 1 to 100 characters and no '/' or '\\', not '" +
                      name + "'");
  if (dpi != 0) Range(name, "dpi", dpi, 50, 4800);
  Range(name, "offset-x (0.1 mm)", offsetX, -1000, 1000);
  Range(name, "offset-y (0.1 mm)", offsetY, -1000, 1000);
  Range(name, "scale (per mille)", scalePerMille, -200, 200);
}

std::optional<PrinterProfile> PrinterProfile::Load(const std::string& name) {
  QSettings settings = Settings();
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) return std::nullopt;
  settings.beginGroup(Group(name));
  if (settings.childKeys().isEmpty()) return std::nullopt;
  PrinterProfile profile;
  profile.name = name;
  auto read = [&](const char* key, int& into) {
    const QVariant value = settings.value(QLatin1String(key), 0);
    bool ok = false;
    into = value.toString().trimmed().toInt(&ok);
    if (!ok)
      throw RenderError("printer profile " + name + " in " + SettingsFile() + ": " + key +
                        " is no whole number: '" + value.toString().toStdString() + "'");
  };
  read("dpi", profile.dpi);
  read("offset-x", profile.offsetX);
  read("offset-y", profile.offsetY);
  read("scale", profile.scalePerMille);
  profile.Check();
  return profile;
}

void PrinterProfile::Save() const {
  Check();
  QSettings settings = Settings();
  settings.beginGroup(Group(name));
  settings.setValue(QStringLiteral("dpi"), dpi);
  settings.setValue(QStringLiteral("offset-x"), offsetX);
  settings.setValue(QStringLiteral("offset-y"), offsetY);
  settings.setValue(QStringLiteral("scale"), scalePerMille);
  settings.endGroup();
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw RenderError("cannot write the printer profiles to " + SettingsFile());
}

bool PrinterProfile::Remove(const std::string& name) {
  QSettings settings = Settings();
  const QString group = Group(name);
  if (name.empty() || !settings.childGroups().contains(QStringLiteral("profiles"))) return false;
  settings.beginGroup(group);
  const bool existed = !settings.childKeys().isEmpty();
  settings.endGroup();
  if (!existed) return false;
  settings.remove(group);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw RenderError("cannot write the printer profiles to " + SettingsFile());
  return true;
}

std::vector<std::string> PrinterProfile::Names() {
  QSettings settings = Settings();
  settings.beginGroup(QStringLiteral("profiles"));
  std::vector<std::string> names;
  for (const QString& group : settings.childGroups()) names.push_back(group.toStdString());
  return names;
}

std::string PrinterProfile::SettingsFile() {
  return Settings().fileName().toStdString();
}

}  // namespace render
