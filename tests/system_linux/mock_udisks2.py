"""A stand-in for udisks2 on a private bus, for the ejection tests.

It publishes the disks of the made-up machine in FakeMachine.h, mounted
under the media folder given:

    the device      USB 2-1, drive STM_Product_8D8B2A6B5550: sdb (no
                    filesystem), sdb1 on MEDIA/BRESK, sdb2 not mounted
    another stick   USB 2-2, drive Kingston_DataTraveler_3_0_...:
                    sdc, sdc1 on "MEDIA/KINGSTON 16"
    a card reader   USB 2-3, two slots, each a drive: sdd with sdd1 on
                    MEDIA/SD, sde with sde1 on MEDIA/CF

and answers as udisks2 2.9 was seen to answer:

    Unmount         unmounts; NotMounted when not mounted; UnknownMethod on
                    a block without a filesystem
    PowerOff        DeviceBusy while a filesystem of the drive or of another
                    drive on its USB device (a sibling) is mounted; otherwise
                    the whole USB device leaves: its drives and their blocks
                    disappear, siblings included
    Eject           accepted
    any call        UnknownMethod on an object that has disappeared;
                    InvalidArgs unless its one argument is an a{sv}

Every call that reaches a present object with the right arguments is
recorded as "<method> <object path>" in the log file. It prints "ready"
once it owns its bus name.

    mock_udisks2.py --address ADDRESS --log FILE --media DIR
                    [--busy] [--no-power-off] [--no-sibling-ids]

--busy             Unmount fails with DeviceBusy (a file is held open)
--no-power-off     drives cannot be powered off but are ejectable
--no-sibling-ids   drives publish an empty SiblingId, as udisks2 does when
                   it cannot tell which drives share a USB device
"""

import argparse

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.UDisks2"
ROOT = "/org/freedesktop/UDisks2"
BLOCK = "org.freedesktop.UDisks2.Block"
FILESYSTEM = "org.freedesktop.UDisks2.Filesystem"
DRIVE = "org.freedesktop.UDisks2.Drive"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
USB_HUB = "/sys/devices/pci0000:00/0000:00:14.0/usb2/"


class UnknownMethod(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.UnknownMethod"


class InvalidArgs(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.InvalidArgs"


class DeviceBusy(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.UDisks2.Error.DeviceBusy"


class NotMounted(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.UDisks2.Error.NotMounted"


def byte_string(text):
    return dbus.ByteArray(text.encode() + b"\0")


class Machine:
    """The published objects, the call log and the USB devices."""

    def __init__(self, log, options):
        self.log, self.options = log, options
        self.objects = []
        self.manager = None

    def present(self):
        return [o for o in self.objects if not o.gone]

    def blocks_on(self, usb):
        return [o for o in self.present() if isinstance(o, Block) and o.drive.usb == usb]

    def enter(self, obj, interface, method, args):
        """Checks a call the way GDBus does before udisks2 sees it."""
        if obj.gone:
            raise UnknownMethod(f"Object does not exist at path “{obj.path}”")
        if interface not in obj.interfaces():
            raise UnknownMethod(f"No such interface “{interface}” on object at path {obj.path}")
        if len(args) != 1 or getattr(args[0], "signature", None) != "sv":
            raise InvalidArgs("Type of message does not match expected type “(a{sv})”")
        with open(self.log, "a", encoding="utf-8") as log:
            log.write(f"{method} {obj.path}\n")

    def remove_usb(self, usb):
        for obj in self.present():
            if obj.usb_device() == usb:
                obj.gone = True
                self.manager.InterfacesRemoved(dbus.ObjectPath(obj.path),
                                               list(obj.interfaces()))


class Drive(dbus.service.Object):
    def __init__(self, bus, machine, name, usb):
        self.path = f"{ROOT}/drives/{name}"
        super().__init__(bus, self.path)
        self.machine, self.usb, self.gone = machine, usb, False

    def usb_device(self):
        return self.usb

    def interfaces(self):
        options = self.machine.options
        sibling = "" if options.no_sibling_ids else USB_HUB + self.usb
        return {DRIVE: {"CanPowerOff": dbus.Boolean(not options.no_power_off),
                        "Ejectable": dbus.Boolean(True),
                        "SiblingId": dbus.String(sibling)}}

    @dbus.service.method(DRIVE)
    def PowerOff(self, *args):
        self.machine.enter(self, DRIVE, "PowerOff", args)
        mounted = [b for b in self.machine.blocks_on(self.usb) if b.mount_points]
        if mounted:
            raise DeviceBusy(f"The drive in use: Device /dev/{mounted[0].name} is mounted")
        self.machine.remove_usb(self.usb)

    @dbus.service.method(DRIVE)
    def Eject(self, *args):
        self.machine.enter(self, DRIVE, "Eject", args)


class Block(dbus.service.Object):
    def __init__(self, bus, machine, name, drive, mount_points):
        self.path = f"{ROOT}/block_devices/{name}"
        super().__init__(bus, self.path)
        self.machine, self.name, self.drive, self.gone = machine, name, drive, False
        self.mount_points = mount_points  # None: no filesystem

    def usb_device(self):
        return self.drive.usb

    def interfaces(self):
        found = {BLOCK: {"Device": byte_string(f"/dev/{self.name}"),
                         "Drive": dbus.ObjectPath(self.drive.path)}}
        if self.mount_points is not None:
            points = [byte_string(point) for point in self.mount_points]
            found[FILESYSTEM] = {"MountPoints": dbus.Array(points, signature="ay")}
        return found

    @dbus.service.method(FILESYSTEM)
    def Unmount(self, *args):
        self.machine.enter(self, FILESYSTEM, "Unmount", args)
        if self.machine.options.busy:
            raise DeviceBusy(f"Error unmounting /dev/{self.name}: target is busy")
        if not self.mount_points:
            raise NotMounted(f"Device `/dev/{self.name}' is not mounted")
        self.mount_points = []


class Manager(dbus.service.Object):
    def __init__(self, bus, machine):
        super().__init__(bus, ROOT)
        self.machine = machine

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return {dbus.ObjectPath(o.path): o.interfaces() for o in self.machine.present()}

    @dbus.service.signal(OBJECT_MANAGER, signature="oas")
    def InterfacesRemoved(self, path, interfaces):
        pass


def publish(bus, machine, media):
    """Creates the machine's drives and blocks, as listed above."""
    device = Drive(bus, machine, "STM_Product_8D8B2A6B5550", "2-1")
    stick = Drive(bus, machine, "Kingston_DataTraveler_3_0_E0D55EA5C8D1B6B1", "2-2")
    sd_slot = Drive(bus, machine, "Generic_SD_MMC_000000000C04_0_0", "2-3")
    cf_slot = Drive(bus, machine, "Generic_CF_000000000C04_0_1", "2-3")
    machine.objects = [
        device, stick, sd_slot, cf_slot,
        Block(bus, machine, "sdb", device, None),
        Block(bus, machine, "sdb1", device, [f"{media}/BRESK"]),
        Block(bus, machine, "sdb2", device, []),
        Block(bus, machine, "sdc", stick, None),
        Block(bus, machine, "sdc1", stick, [f"{media}/KINGSTON 16"]),
        Block(bus, machine, "sdd", sd_slot, None),
        Block(bus, machine, "sdd1", sd_slot, [f"{media}/SD"]),
        Block(bus, machine, "sde", cf_slot, None),
        Block(bus, machine, "sde1", cf_slot, [f"{media}/CF"]),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--media", required=True)
    parser.add_argument("--busy", action="store_true")
    parser.add_argument("--no-power-off", action="store_true")
    parser.add_argument("--no-sibling-ids", action="store_true")
    args = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(args.address)
    machine = Machine(args.log, args)
    machine.manager = Manager(bus, machine)
    publish(bus, machine, args.media)
    name = dbus.service.BusName(SERVICE, bus)  # noqa: F841 (owned while the loop runs)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
