/*
 * Keeps the window's settings as texts and lists in an in-memory map that is filled from an INI
 * file once at the start. The getters parse what they need out of that map at each call, and the
 * setters turn their argument into text and hand it to setValue. A real change goes into m_values
 * for the getters and, under the mutex, into m_pending for the writer thread. That thread sleeps
 * on the condition variable and writes a copy of m_pending outside the lock. m_values has no lock
 * of its own, so the getters and setters belong to one thread.
 */
#include "window_settings.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace tessaroll {

namespace {

// These keys are the file's format: renaming one makes the value already stored under the old name
// count as never set. The part before the slash becomes a section of the INI file.
const QString FormatKey = QStringLiteral("format");
const QString AlphaKey = QStringLiteral("transparency/alpha");
const QString KeysKey = QStringLiteral("transparency/keys");
const QString KeepBlankKey = QStringLiteral("transparency/keepBlank");
const QString ScaleKey = QStringLiteral("reduce/scale");
const QString SheetKey = QStringLiteral("sheet/kind");
const QString PictureFolderKey = QStringLiteral("folders/picture");
const QString SaveFolderKey = QStringLiteral("folders/save");
const QString PositionKey = QStringLiteral("window/position");
const QString RecentKey = QStringLiteral("recent/pictures");

// The two words stored under ScaleKey. intake() compares with Sharp only, so any other text, also
// none, reads as smooth.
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

// Writes a rule in the form that intake() gives back to parseAlphaRule, for example "cut:128" for
// a rule whose least kept alpha is 128. The two forms must stay in step.
QString alphaText(const AlphaRule &rule)
{
    return rule.mode == AlphaMode::Cut ? QStringLiteral("cut:%1").arg(rule.leastKeptAlpha()) : QStringLiteral("blend");
}

// The user's scope of the INI format, so that the folder follows XDG_CONFIG_HOME and
// QSettings::setPath.
std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tessaroll"),
                                       QStringLiteral("tessaroll"));
}

} // namespace

WindowSettings::WindowSettings()
{
    {
        // The block ends the store's life before the writer starts, so this store and the writer's
        // are not open together.
        const std::unique_ptr<QSettings> store = openStore();
        for (const QString &key : store->allKeys())
            m_values.insert(key, store->value(key));
    }
    m_writer = std::thread([this] { writeChanges(); });
}

// Ends the writer without losing a change: the flag is set under the mutex, so the writer cannot
// miss it between testing its condition and going to sleep, and join waits until the last round is
// on its way to the file.
WindowSettings::~WindowSettings()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

// The writer: each round writes the values as they were last changed, with a store of its own.
void WindowSettings::writeChanges()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_dirty || m_ending; });
        // Tests m_dirty and not m_ending: when both are set, the values are written first and the
        // next round returns. Leaving on m_ending would drop the last changes.
        if (!m_dirty)
            return;
        // Copied under the lock, so that setValue can go on changing m_pending during the write.
        // m_pending is not emptied: a round writes again what earlier rounds of this run wrote,
        // and keys this run never changed are left alone.
        const QVariantMap values = m_pending;
        // Cleared before the lock is released. A setValue that comes during the write sets it
        // again and gets a round of its own; clearing it after the write would lose that change.
        m_dirty = false;
        lock.unlock();
        {
            const std::unique_ptr<QSettings> store = openStore();
            for (auto entry = values.begin(); entry != values.end(); ++entry)
                store->setValue(entry.key(), entry.value());
            store->sync();
        }
        lock.lock();
    }
}

// A key that is not there gives an invalid QVariant, which turns into an empty string or an empty
// list, so the getters need no separate test for a missing value.
QVariant WindowSettings::value(const QString &key) const
{
    return m_values.value(key);
}

void WindowSettings::setValue(const QString &key, const QVariant &value)
{
    // An unchanged value causes no write. The contains test tells a stored value from a missing
    // key, for which value() returns an invalid QVariant that could equal an invalid one passed
    // in.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    {
        const std::lock_guard lock(m_mutex);
        m_pending.insert(key, value);
        m_dirty = true;
    }
    m_changed.notify_all();
}

std::optional<SourceFormat> WindowSettings::format() const
{
    return formatNamed(bytesOf(value(FormatKey).toString()));
}

void WindowSettings::setFormat(SourceFormat format)
{
    setValue(FormatKey, textOf(formatInfo(format).name));
}

IntakeOptions WindowSettings::intake() const
{
    IntakeOptions options;
    // Text that does not parse leaves the default alpha rule of IntakeOptions in place.
    if (const Parsed<AlphaRule> alpha = parseAlphaRule(bytesOf(value(AlphaKey).toString())); alpha.value)
        options.transparency.alpha = *alpha.value;
    for (const QString &text : value(KeysKey).toStringList()) {
        const Parsed<TransparencyKey> key = parseKey(bytesOf(text));
        // Skips a key that does not parse and one already in the list, so that a file edited by
        // hand cannot bring in duplicates; the order of the rest is kept.
        if (key.value && std::ranges::find(options.transparency.keys, *key.value) == options.transparency.keys.end())
            options.transparency.keys.push_back(*key.value);
    }
    options.transparency.keepBlank = value(KeepBlankKey).toString() == QStringLiteral("true");
    options.scale = value(ScaleKey).toString() == Sharp ? MvScale::Sharp : MvScale::Smooth;
    return options;
}

void WindowSettings::setIntake(const IntakeOptions &options)
{
    setValue(AlphaKey, alphaText(options.transparency.alpha));
    QStringList keys;
    for (const TransparencyKey &key : options.transparency.keys)
        keys << textOf(keyText(key));
    setValue(KeysKey, keys);
    // Stored as a word and not as a bool, because intake() compares with the text "true"; any
    // other text counts as false.
    setValue(KeepBlankKey, options.transparency.keepBlank ? QStringLiteral("true") : QStringLiteral("false"));
    setValue(ScaleKey, options.scale == MvScale::Sharp ? Sharp : Smooth);
}

std::optional<SheetKind> WindowSettings::sheet() const
{
    return sheetNamed(bytesOf(value(SheetKey).toString()));
}

void WindowSettings::setSheet(std::optional<SheetKind> sheet)
{
    // Without a sheet the word "name" is stored, which overwrites an earlier choice; setValue has
    // no way to remove a key. A kind that SheetNames does not list is stored the same way.
    QString name = QStringLiteral("name");
    for (const SheetName &entry : SheetNames)
        if (sheet && entry.kind == *sheet)
            name = textOf(entry.name);
    setValue(SheetKey, name);
}

QString WindowSettings::pictureFolder() const
{
    return value(PictureFolderKey).toString();
}

void WindowSettings::setPictureFolder(const QString &folder)
{
    setValue(PictureFolderKey, folder);
}

QString WindowSettings::saveFolder() const
{
    return value(SaveFolderKey).toString();
}

void WindowSettings::setSaveFolder(const QString &folder)
{
    setValue(SaveFolderKey, folder);
}

std::optional<QPoint> WindowSettings::position() const
{
    const QStringList parts = value(PositionKey).toStringList();
    bool xRead = false;
    bool yRead = false;
    // Both flags stay false unless there are exactly two parts, so a list of one or three gives no
    // position, and neither does "12, abc", where only x can be read. Testing the flags keeps a
    // genuine 0, 0 apart from a failed reading.
    const QPoint position = parts.size() == 2 ? QPoint(parts[0].toInt(&xRead), parts[1].toInt(&yRead)) : QPoint();
    if (!xRead || !yRead)
        return std::nullopt;
    return position;
}

void WindowSettings::setPosition(const QPoint &position)
{
    setValue(PositionKey, QStringList{QString::number(position.x()), QString::number(position.y())});
}

// Cleans the list while reading it: empty and repeated paths are dropped, the first of equals
// stays, and reading stops adding at RecentPictureCount.
QStringList WindowSettings::recentPictures() const
{
    QStringList pictures;
    for (const QString &path : value(RecentKey).toStringList())
        if (!path.isEmpty() && !pictures.contains(path) && pictures.size() < RecentPictureCount)
            pictures << path;
    return pictures;
}

void WindowSettings::addRecentPicture(const QString &path)
{
    // Removing the path before putting it in front moves a known picture up: a, b, c with c opened
    // again becomes c, a, b. With six others in the list the oldest falls off. Paths are compared
    // as exact text, so two spellings of one file take two places.
    QStringList pictures = recentPictures();
    pictures.removeAll(path);
    pictures.prepend(path);
    while (pictures.size() > RecentPictureCount)
        pictures.removeLast();
    setValue(RecentKey, pictures);
}

} // namespace tessaroll
