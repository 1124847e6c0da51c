-- The installer's Russian texts. wixl (msitools 0.101) drops Cyrillic from
-- the tables it writes, so scripts/build-windows-program.sh sets the
-- database's code page to 1251 and then runs each statement below on the
-- MSI with msibuild: one statement per line, "--" lines are comments.
--
-- The program's name in the list of installed programs and in the
-- installer's own windows.
UPDATE Property SET Value = 'Бреск 5. Конфигуратор' WHERE Property = 'ProductName'
-- The Start-menu shortcut: an 8.3 name for systems without long names, then
-- the name the user sees, and its hint.
UPDATE Shortcut SET Name = 'BRESK5|Бреск 5. Конфигуратор', Description = 'Настройка прибора «Бреск 5» (ПУО): состояние, параметры, расписание и файлы сообщений' WHERE Shortcut = 'ProgramShortcut'
-- The refusal to install over a newer version.
UPDATE LaunchCondition SET Description = 'Уже установлена более новая версия программы «Бреск 5. Конфигуратор». Чтобы установить эту версию, сначала удалите установленную.' WHERE Condition = 'NOT WIX_DOWNGRADE_DETECTED'
