/*
 * Turns disk names into udisks2 calls and makes them one after another. Each ejection opens its
 * bus, reads the published objects, reduces them to plain blocks and drives, lets PlanEjection
 * choose the calls and sends these in the plan's order, stopping at the first failure that counts.
 * The calls block the calling thread. After a failed call the objects are read again, because a
 * disk that has already left needs no more work. A std::exception thrown on the way becomes a
 * failed result.
 */
#include "device/system/UDisksEjector.h"

#include <algorithm>
#include <optional>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

#include "device/system/UDisksErrors.h"
#include "device/system/UDisksPlan.h"

namespace bresk {

namespace {

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRootPath = QStringLiteral("/org/freedesktop/UDisks2");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kFilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kGetManagedObjects = QStringLiteral("GetManagedObjects");

// Unmounting flushes the disk's pending writes, which can take a while.
constexpr int kCallTimeoutMs = 120000;

// A bus connection for the duration of one ejection.
class BusConnection {
public:
    // Members are initialised in the order of their declaration, and connection_ reads both name_
    // and private_, so it must stay declared after them. An empty address gives the system bus
    // connection that Qt shares across the process, any other address a named connection.
    explicit BusConnection(const std::string& address)
        : name_(QStringLiteral("bresk-udisks")),
          private_(!address.empty()),
          connection_(private_
                          ? QDBusConnection::connectToBus(QString::fromStdString(address), name_)
                          : QDBusConnection::systemBus()) {}
    // Only the named connection is dropped, since other code in the process may use the shared
    // system bus. Qt keeps a link open while a QDBusConnection refers to it, so this one can close
    // only once connection_ is destroyed, after this body.
    ~BusConnection() {
        if (private_) {
            QDBusConnection::disconnectFromBus(name_);
        }
    }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    QDBusConnection& get() { return connection_; }

private:
    QString name_;
    bool private_;
    QDBusConnection connection_;
};

// What udisks2 publishes, as far as the plan needs it.
struct UDisksObjects {
    std::vector<UDisksBlock> blocks;
    std::vector<UDisksDrive> drives;

    // Both lists are searched because the planned calls go to blocks (Unmount) as well as to
    // drives (PowerOff, Eject).
    bool has(const std::string& path) const {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const UDisksBlock& b) { return b.objectPath == path; }) ||
               std::any_of(drives.begin(), drives.end(),
                           [&](const UDisksDrive& d) { return d.objectPath == path; });
    }
};

// Building the copy from constData() reads a C string, so it stops at the first zero byte: the
// five bytes of "/mnt" and its zero become four. Without this the text would never equal a path
// the program passes in.
std::string byteString(const QByteArray& bytes) {
    // udisks2 ends byte-string properties with a zero byte.
    return QByteArray(bytes.constData()).toStdString();
}

// An object without the Filesystem interface gives an empty list, which PlanEjection takes as
// nothing to unmount.
std::vector<std::string> mountPointsOf(const InterfaceProperties& interfaces) {
    std::vector<std::string> points;
    const auto filesystem = interfaces.find(kFilesystemInterface);
    if (filesystem != interfaces.end()) {
        for (const QByteArray& point :
             qdbus_cast<QByteArrayList>(filesystem->value(QStringLiteral("MountPoints")))) {
            points.push_back(byteString(point));
        }
    }
    return points;
}

UDisksObjects collect(const ManagedObjects& objects) {
    UDisksObjects found;
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const std::string path = object.key().path().toStdString();
        const InterfaceProperties& interfaces = object.value();
        if (interfaces.contains(kBlockInterface)) {
            // A property that is absent reads as empty text or false instead of failing. A block
            // left without a drive this way is refused by PlanEjection if it is one of the named
            // disks.
            const QVariantMap& block = interfaces[kBlockInterface];
            found.blocks.push_back(
                {path, byteString(block.value(QStringLiteral("Device")).toByteArray()),
                 block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path().toStdString(),
                 mountPointsOf(interfaces)});
        }
        if (interfaces.contains(kDriveInterface)) {
            const QVariantMap& drive = interfaces[kDriveInterface];
            found.drives.push_back(
                {path, drive.value(QStringLiteral("CanPowerOff")).toBool(),
                 drive.value(QStringLiteral("Ejectable")).toBool(),
                 drive.value(QStringLiteral("SiblingId")).toString().toStdString()});
        }
    }
    return found;
}

std::string reasonOf(const QString& method, const QDBusMessage& error) {
    return UDisksErrorReason(method.toStdString(), error.errorName().toStdString(),
                             error.errorMessage().toStdString());
}

// udisks2's objects; nullopt with the reason when they cannot be read.
std::optional<UDisksObjects> readObjects(QDBusConnection& bus, std::string& why) {
    QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     kService, kRootPath, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                     kGetManagedObjects),
                 QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        why = reasonOf(kGetManagedObjects, reply);
        return std::nullopt;
    }
    return collect(qdbus_cast<ManagedObjects>(reply.arguments().front()));
}

// Unmount, PowerOff and Eject each take one map of options, so an empty map still has to be sent
// for the signature to match.
QDBusMessage send(QDBusConnection& bus, const UDisksCall& call) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, QString::fromStdString(call.objectPath), QString::fromStdString(call.interface),
        QString::fromStdString(call.method));
    message << QVariantMap();  // no options
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

// Whether the object is no longer published, so that a failed call on it
// has nothing left to do.
bool vanished(QDBusConnection& bus, const std::string& objectPath) {
    // A failed read proves nothing about the object, so it counts as still there and the reason
    // for the read failure is dropped.
    std::string unused;
    std::optional<UDisksObjects> now = readObjects(bus, unused);
    return now && !now->has(objectPath);
}

EjectResult run(QDBusConnection& bus, const std::vector<std::string>& diskNames,
                const std::vector<std::string>& mountPoints) {
    std::string why;
    std::optional<UDisksObjects> objects = readObjects(bus, why);
    if (!objects) {
        return {false, why};
    }
    UDisksPlan plan = PlanEjection(objects->blocks, objects->drives, diskNames, mountPoints);
    // A refusal is known before the first call is sent, so a refused ejection leaves the mounts as
    // they were.
    if (!plan.refusal.empty()) {
        return {false, plan.refusal};
    }
    for (const UDisksCall& call : plan.calls) {
        QDBusMessage answer = send(bus, call);
        // The objects are read again only after a failed call. If a first PowerOff takes two
        // drives away, a failed call on the second finds its path gone and the loop goes on. A
        // failure on an object still listed ends the run, and unmounts already made are not
        // undone.
        if (answer.type() != QDBusMessage::ReplyMessage && !vanished(bus, call.objectPath)) {
            return {false, reasonOf(QString::fromStdString(call.method), answer)};
        }
    }
    return {true, {}};
}

}  // namespace

UDisksEjector::UDisksEjector(std::string busAddress) : busAddress_(std::move(busAddress)) {}

EjectResult UDisksEjector::eject(const std::vector<std::string>& diskNames,
                                 const std::vector<std::string>& mountPoints) const {
    try {
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        BusConnection bus(busAddress_);
        // A connection that could not be opened shows only here, so it is checked before the first
        // call to give the bus's own error.
        if (!bus.get().isConnected()) {
            const QDBusError error = bus.get().lastError();
            return {false, "нет связи с системной шиной D-Bus (" + error.name().toStdString() +
                               ": " + error.message().toStdString() + ")"};
        }
        return run(bus.get(), diskNames, mountPoints);
    } catch (const std::exception& e) {
        return {false, std::string("сбой при обращении к службе udisks2: ") + e.what()};
    }
}

}  // namespace bresk
