#include "device/system/UDisksEjector.h"

#include <algorithm>
#include <optional>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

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

// Unmounting flushes the disk's pending writes, which can take a while.
constexpr int kCallTimeoutMs = 120000;

// A bus connection for the duration of one ejection.
class BusConnection {
public:
    explicit BusConnection(const std::string& address)
        : name_(QStringLiteral("bresk-udisks")),
          private_(!address.empty()),
          connection_(private_
                          ? QDBusConnection::connectToBus(QString::fromStdString(address), name_)
                          : QDBusConnection::systemBus()) {}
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

std::string byteString(const QVariant& value) {
    // udisks2 ends byte-string properties with a zero byte.
    return QByteArray(value.toByteArray().constData()).toStdString();
}

bool hasMountPoints(const QVariant& mountPoints) {
    return !qdbus_cast<QByteArrayList>(mountPoints).isEmpty();
}

void collect(const ManagedObjects& objects, std::vector<UDisksBlock>& blocks,
             std::vector<UDisksDrive>& drives) {
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const std::string path = object.key().path().toStdString();
        const InterfaceProperties& interfaces = object.value();
        if (interfaces.contains(kBlockInterface)) {
            const QVariantMap& block = interfaces[kBlockInterface];
            const auto filesystem = interfaces.find(kFilesystemInterface);
            blocks.push_back(
                {path, byteString(block.value(QStringLiteral("Device"))),
                 block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path().toStdString(),
                 filesystem != interfaces.end() &&
                     hasMountPoints(filesystem->value(QStringLiteral("MountPoints")))});
        }
        if (interfaces.contains(kDriveInterface)) {
            const QVariantMap& drive = interfaces[kDriveInterface];
            drives.push_back({path, drive.value(QStringLiteral("CanPowerOff")).toBool(),
                              drive.value(QStringLiteral("Ejectable")).toBool()});
        }
    }
}

std::optional<ManagedObjects> managedObjects(QDBusConnection& bus) {
    QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     kService, kRootPath, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                     QStringLiteral("GetManagedObjects")),
                 QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return std::nullopt;
    }
    return qdbus_cast<ManagedObjects>(reply.arguments().front());
}

bool accepted(QDBusConnection& bus, const UDisksCall& call) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, QString::fromStdString(call.objectPath), QString::fromStdString(call.interface),
        QString::fromStdString(call.method));
    message << QVariantMap();  // no options
    return bus.call(message, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

UDisksEjector::UDisksEjector(std::string busAddress) : busAddress_(std::move(busAddress)) {}

bool UDisksEjector::eject(const std::vector<std::string>& diskNames) const {
    try {
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        BusConnection bus(busAddress_);
        if (!bus.get().isConnected()) {
            return false;
        }
        std::optional<ManagedObjects> objects = managedObjects(bus.get());
        if (!objects) {
            return false;
        }
        std::vector<UDisksBlock> blocks;
        std::vector<UDisksDrive> drives;
        collect(*objects, blocks, drives);
        std::optional<std::vector<UDisksCall>> calls = PlanEjection(blocks, drives, diskNames);
        return calls && std::all_of(calls->begin(), calls->end(), [&](const UDisksCall& call) {
                   return accepted(bus.get(), call);
               });
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace bresk
