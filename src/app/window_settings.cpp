#include "window_settings.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace tessaroll {

namespace {

const QString FormatKey = QStringLiteral("format");
const QString AlphaKey = QStringLiteral("transparency/alpha");
const QString KeysKey = QStringLiteral("transparency/keys");
const QString KeepBlankKey = QStringLiteral("transparency/keepBlank");
const QString ScaleKey = QStringLiteral("reduce/scale");
const QString SheetKey = QStringLiteral("sheet/kind");
const QString PictureFolderKey = QStringLiteral("folders/picture");
const QString SaveFolderKey = QStringLiteral("folders/save");

const QString Smooth = QStringLiteral("smooth");
const QString Sharp = QStringLiteral("sharp");

std::string bytesOf(const QString &text)
{
    return text.toStdString();
}

QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString alphaText(const AlphaRule &rule)
{
    return rule.mode == AlphaMode::Cut ? QStringLiteral("cut:%1").arg(rule.leastKeptAlpha()) : QStringLiteral("blend");
}

} // namespace

// The user's scope of the INI format, so that the folder follows XDG_CONFIG_HOME and
// QSettings::setPath.
WindowSettings::WindowSettings()
    : m_store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tessaroll"),
                                          QStringLiteral("tessaroll")))
{
}

WindowSettings::~WindowSettings() = default;

std::optional<SourceFormat> WindowSettings::format() const
{
    return formatNamed(bytesOf(m_store->value(FormatKey).toString()));
}

void WindowSettings::setFormat(SourceFormat format)
{
    m_store->setValue(FormatKey, textOf(formatInfo(format).name));
}

IntakeOptions WindowSettings::intake() const
{
    IntakeOptions options;
    if (const Parsed<AlphaRule> alpha = parseAlphaRule(bytesOf(m_store->value(AlphaKey).toString())); alpha.value)
        options.transparency.alpha = *alpha.value;
    for (const QString &text : m_store->value(KeysKey).toStringList()) {
        const Parsed<TransparencyKey> key = parseKey(bytesOf(text));
        if (key.value && std::ranges::find(options.transparency.keys, *key.value) == options.transparency.keys.end())
            options.transparency.keys.push_back(*key.value);
    }
    options.transparency.keepBlank = m_store->value(KeepBlankKey).toString() == QStringLiteral("true");
    options.scale = m_store->value(ScaleKey).toString() == Sharp ? MvScale::Sharp : MvScale::Smooth;
    return options;
}

void WindowSettings::setIntake(const IntakeOptions &options)
{
    m_store->setValue(AlphaKey, alphaText(options.transparency.alpha));
    QStringList keys;
    for (const TransparencyKey &key : options.transparency.keys)
        keys << textOf(keyText(key));
    m_store->setValue(KeysKey, keys);
    m_store->setValue(KeepBlankKey, options.transparency.keepBlank ? QStringLiteral("true") : QStringLiteral("false"));
    m_store->setValue(ScaleKey, options.scale == MvScale::Sharp ? Sharp : Smooth);
}

std::optional<SheetKind> WindowSettings::sheet() const
{
    return sheetNamed(bytesOf(m_store->value(SheetKey).toString()));
}

void WindowSettings::setSheet(std::optional<SheetKind> sheet)
{
    QString name = QStringLiteral("name");
    for (const SheetName &entry : SheetNames)
        if (sheet && entry.kind == *sheet)
            name = textOf(entry.name);
    m_store->setValue(SheetKey, name);
}

QString WindowSettings::pictureFolder() const
{
    return m_store->value(PictureFolderKey).toString();
}

void WindowSettings::setPictureFolder(const QString &folder)
{
    m_store->setValue(PictureFolderKey, folder);
}

QString WindowSettings::saveFolder() const
{
    return m_store->value(SaveFolderKey).toString();
}

void WindowSettings::setSaveFolder(const QString &folder)
{
    m_store->setValue(SaveFolderKey, folder);
}

} // namespace tessaroll
