#pragma once
// Every folder and file the program knows on the device disk, named once.
// Paths are relative to the device root, written as the device knows them;
// resolve them with DevicePath(), which ignores letter case. Files are
// spelled as the program shows them in its messages; folders are made in
// upper case.

namespace bresk::layout {

inline constexpr char kFactoryFolder[] = "FACTORY";
inline constexpr char kConfigFolder[] = "BRS_CNFG";
inline constexpr char kScheduleFolder[] = "BRS_EVNT";
inline constexpr char kMessageFolder[] = "BRS_MSG";
// The four folders a device must have, in the order they are made.
inline constexpr const char* kFolders[] = {kFactoryFolder, kConfigFolder, kScheduleFolder,
                                           kMessageFolder};

inline constexpr char kSettingsFile[] = "brs_cnfg\\CNFG.TXT";
inline constexpr char kRadioList[] = "BRS_CNFG\\radio.txt";
inline constexpr char kClockFile[] = "brs_cnfg\\DATATIME.TXT";
inline constexpr char kStatusFile[] = "RTime.TXT";
inline constexpr char kFirmwareImage[] = "PUO.bin";

// The six message files.
inline constexpr char kAlarm1[] = "factory\\alarm1.mp3";
inline constexpr char kAlarm2[] = "factory\\alarm2.mp3";
inline constexpr char kTestMessage[] = "factory\\test.mp3";
inline constexpr char kUserMessage[] = "brs_msg\\msg.mp3";
inline constexpr char kUserMessage2[] = "brs_msg\\msg2.mp3";
inline constexpr char kUserMessage3[] = "brs_msg\\msg3.mp3";

}  // namespace bresk::layout
