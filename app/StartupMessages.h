/*
 * Holds the wording of the start-up's message boxes as constants, with lines parted by CR LF.
 */
#pragma once
// The texts shown by the start-up.

namespace bresk::startup {

inline constexpr char kNoDevice[] = "Прибор не обнаружен.\r\nПриложение будет закрыто.";
inline constexpr char kStartedFromDevice[] =
    "Приложение запущено с диска прибора (это не допускается).\r\n"
    "Пожалуйста скопируйте файл программы в любое другое место компьютера и запустите "
    "Приложение заново.\r\n\r\nПриложение будет закрыто.";
// This text ends in a question because its box offers Yes and No: Yes leads to the restore and
// then kRestored, No to kClosing.
inline constexpr char kStructureBroken[] =
    "Нарушена структура каталогов прибора. Требуется восстановить заводские настройки.\r\n"
    "Все настройки и файлы сообщений будут заменены на заводские. После записи прибор будет "
    "перезагружен и программа выгружена.\r\nВосстановить заводские настройки?";
inline constexpr char kRestored[] = "Заводские настройки восстановлены. Приложение будет закрыто.";
inline constexpr char kClosing[] = "Приложение будет закрыто.";

}  // namespace bresk::startup
