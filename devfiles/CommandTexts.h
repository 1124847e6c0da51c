#pragma once
// The fixed texts of the save, factory-defaults and restore commands: refusals
// (warning boxes), questions (confirmation boxes) and the wait panel's
// phases (Label2). Texts that carry figures are built in SaveChecks.cpp and
// FactoryDefaultsCommand.cpp.

namespace bresk::texts {

inline constexpr char kDeviceNotFound[] = "Прибор не обнаружен.";
inline constexpr char kMissingFiles[] =
    "Есть отсутствующие файлы во внутренней памяти, для которых не выбран источник. \r\n"
    "Сохранение не возможно.";

inline constexpr char kSaveQuestionCaption[] = "Запись параметров";
inline constexpr char kSaveQuestion[] =
    "Внимание!\r\nВ прибор будут записаны настройки и файлы сообщений. После записи прибор "
    "будет перезагружен и программа выгружена.\r\nЕсли Вы слушали файлы с диска прибора, то "
    "обязательно закройте приложение, которым проигрывались файлы.\r\nЗаписать настройки "
    "Бреск-5 ПУО?";

inline constexpr char kFactoryQuestionCaption[] = "Запись заводских параметров";
inline constexpr char kFactoryQuestion[] =
    "Внимание!\r\nВсе настройки и файлы сообщений будут заменены на заводские. Файлы по "
    "расписанию затронуты не будут, но само расписание обнулится.\r\nПосле записи прибор будет "
    "перезагружен и программа выгружена.\r\nЕсли Вы слушали файлы с диска прибора, то "
    "обязательно закройте приложение, которым проигрывались файлы.\r\nПродолжить?";

inline constexpr char kSavingPhase[] = "Запись параметров. Ждите....";
inline constexpr char kSavedPhase[] = "Параметры записаны в прибор.";
inline constexpr char kFactoryWritingPhase[] = "Запись заводских параметров и файлов. Ждите....";
inline constexpr char kFactoryWrittenPhase[] = "Заводские параметры и файлы записаны.";
inline constexpr char kRestoringPhase[] = "Восстановление из резервной копии. Ждите....";
inline constexpr char kRestoredPhase[] = "Файлы резервной копии записаны в прибор.";
inline constexpr char kFinishingPhase[] = "Завершение записи параметров. Ждите....";

// Label5 while a file is copied: this text followed by the source path.
inline constexpr char kCopyStep[] = "Copy ";

}  // namespace bresk::texts
