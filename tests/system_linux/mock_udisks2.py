"""A stand-in for udisks2 on a private bus, for the ejection tests.

It offers the objects of the made-up machine in FakeMachine.h: the device
(sdb, with sdb1 mounted and sdb2 not) and another stick (sdc, with sdc1
mounted), each with its drive. Every call of Unmount, PowerOff and Eject is
recorded as "<method> <object path>" in the log file. It prints "ready" once
it owns its bus name.

    mock_udisks2.py --address ADDRESS --log FILE [--busy] [--no-power-off]

--busy          Unmount fails with org.freedesktop.UDisks2.Error.DeviceBusy
--no-power-off  drives cannot be powered off but are ejectable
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


class DeviceBusy(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.UDisks2.Error.DeviceBusy"


class Recorder:
    def __init__(self, path):
        self.path = path

    def record(self, method, object_path):
        with open(self.path, "a", encoding="utf-8") as log:
            log.write(f"{method} {object_path}\n")


def byte_string(text):
    return dbus.ByteArray(text.encode() + b"\0")


class Block(dbus.service.Object):
    def __init__(self, bus, name, drive, mount_points, recorder, busy):
        self.path = f"{ROOT}/block_devices/{name}"
        super().__init__(bus, self.path)
        self.name, self.drive, self.mount_points = name, drive, mount_points
        self.recorder, self.busy = recorder, busy

    def interfaces(self):
        found = {BLOCK: {"Device": byte_string(f"/dev/{self.name}"),
                         "Drive": dbus.ObjectPath(self.drive)}}
        if self.mount_points is not None:
            points = [byte_string(point) for point in self.mount_points]
            found[FILESYSTEM] = {"MountPoints": dbus.Array(points, signature="ay")}
        return found

    @dbus.service.method(FILESYSTEM, in_signature="a{sv}")
    def Unmount(self, options):
        self.recorder.record("Unmount", self.path)
        if self.busy:
            raise DeviceBusy("Error unmounting: target is busy")


class Drive(dbus.service.Object):
    def __init__(self, bus, name, can_power_off, recorder):
        self.path = f"{ROOT}/drives/{name}"
        super().__init__(bus, self.path)
        self.can_power_off, self.recorder = can_power_off, recorder

    def interfaces(self):
        return {DRIVE: {"CanPowerOff": dbus.Boolean(self.can_power_off),
                        "Ejectable": dbus.Boolean(True)}}

    @dbus.service.method(DRIVE, in_signature="a{sv}")
    def PowerOff(self, options):
        self.recorder.record("PowerOff", self.path)

    @dbus.service.method(DRIVE, in_signature="a{sv}")
    def Eject(self, options):
        self.recorder.record("Eject", self.path)


class Manager(dbus.service.Object):
    def __init__(self, bus, objects):
        super().__init__(bus, ROOT)
        self.objects = objects

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return {dbus.ObjectPath(o.path): o.interfaces() for o in self.objects}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--busy", action="store_true")
    parser.add_argument("--no-power-off", action="store_true")
    args = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(args.address)
    recorder = Recorder(args.log)
    power = not args.no_power_off
    device = Drive(bus, "STM_Product_8D8B2A6B5550", power, recorder)
    stick = Drive(bus, "Kingston_DataTraveler_3_0_E0D55EA5C8D1B6B1", power, recorder)
    objects = [
        device,
        stick,
        Block(bus, "sdb", device.path, None, recorder, args.busy),
        Block(bus, "sdb1", device.path, ["/media/user/BRESK"], recorder, args.busy),
        Block(bus, "sdb2", device.path, [], recorder, args.busy),
        Block(bus, "sdc", stick.path, None, recorder, args.busy),
        Block(bus, "sdc1", stick.path, ["/media/user/KINGSTON 16"], recorder, args.busy),
    ]
    manager = Manager(bus, objects)  # noqa: F841 (published while the loop runs)
    name = dbus.service.BusName(SERVICE, bus)  # noqa: F841
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
