; SPDX-License-Identifier: GPL-3.0-or-later
; Kovanti's uninstaller, uninstall.exe in the installed folder: takes away what the installer
; put down, its Start-menu and Startup entries and its uninstall entry, and leaves the settings
; and logs a user kept there. It never touches a running Kovanti, and removes the program whole
; or not at all. Runs silently with /S; its exit status tells (0 removed, 2 nothing changed).
; It is built as a program of its own rather than as NSIS's uninstaller, which hands its work
; to a copy of itself and so always ends with status 0.
; makensis -DVERSION=... -DOUTFILE=... -DFILES=<folder with program-files.nsh> -DICON=...
;          [-DTARGET=x86-unicode] uninstall.nsi
!ifndef TARGET
  !define TARGET x86-unicode
!endif
Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILES}/program-files.nsh"

Name "Kovanti ${VERSION}"
Caption "$(UninstallCaption)"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
ShowInstDetails show

!define MUI_ICON "${ICON}"
!define MUI_PAGE_HEADER_TEXT "$(Removing)"
!define MUI_PAGE_HEADER_SUBTEXT "$(RemovingDetail)"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$(Removed)"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$(KeptDetail)"
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "$(NotRemovedHeader)"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "$(NothingChanged)"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

!include "${__FILEDIR__}/common.nsh"

LangString UninstallCaption ${LANG_ENGLISH} "Kovanti ${VERSION} Uninstall"
LangString UninstallCaption ${LANG_JAPANESE} "Kovanti ${VERSION} アンインストール"
LangString ConfirmRemove ${LANG_ENGLISH} "Remove Kovanti from this computer? Your settings (kvt.ini) and chat logs are kept."
LangString ConfirmRemove ${LANG_JAPANESE} "Kovanti をこのコンピューターから削除しますか? 設定 (kvt.ini) とチャットのログは残ります。"
LangString Removing ${LANG_ENGLISH} "Removing Kovanti"
LangString Removing ${LANG_JAPANESE} "Kovanti を削除しています"
LangString RemovingDetail ${LANG_ENGLISH} "Please wait while Kovanti is removed."
LangString RemovingDetail ${LANG_JAPANESE} "Kovanti を削除しています。しばらくお待ちください。"
LangString Removed ${LANG_ENGLISH} "Kovanti was removed"
LangString Removed ${LANG_JAPANESE} "Kovanti を削除しました"
LangString KeptDetail ${LANG_ENGLISH} "Your settings and chat logs were kept."
LangString KeptDetail ${LANG_JAPANESE} "設定とチャットのログは残してあります。"
LangString NotRemovedHeader ${LANG_ENGLISH} "Kovanti was not removed"
LangString NotRemovedHeader ${LANG_JAPANESE} "Kovanti は削除されませんでした"
LangString NothingChanged ${LANG_ENGLISH} "Nothing was changed."
LangString NothingChanged ${LANG_JAPANESE} "何も変更されていません。"
LangString NotRemoved ${LANG_ENGLISH} "Kovanti could not be removed: $Failed could not be removed. Nothing was changed."
LangString NotRemoved ${LANG_JAPANESE} "Kovanti を削除できませんでした。$Failed を削除できませんでした。何も変更されていません。"

Section "Kovanti"
  SetShellVarContext all
  ; Kovanti may have been started since the uninstaller began.
  Call CloseKovantiFirst
  !insertmacro ProgramFiles CheckFree

  StrCpy $Failed ""
  StrCpy $PutDown 0
  !insertmacro ProgramFiles SetAside
  ${If} $Failed != ""
    !insertmacro ProgramFiles PutBack
    DetailPrint "$(NotRemoved)"
    MessageBox MB_OK|MB_ICONSTOP "$(NotRemoved)" /SD IDOK
    SetErrorLevel ${Refused}
    Abort
  ${EndIf}
  !insertmacro ProgramFiles DropPrevious
  !insertmacro ProgramFoldersDeepestFirst RemoveEmptyFolder

  Delete "${StartMenuLink}"
  Delete "${ReadmeLink}"
  Delete "${StartupLink}"
  DeleteRegKey HKLM "${UninstallKey}"
  Call RemoveItself
SectionEnd

; Windows deletes no running program, and this one keeps its own file open to read itself, so
; it cannot move out of the way either: it and the folder go at the next restart.
Function RemoveItself
  Delete /REBOOTOK "$EXEPATH"
  ; Left where a user's kvt.ini and Logs are still in it.
  RMDir /REBOOTOK "$INSTDIR"
FunctionEnd

Function .onInit
  ; The folder it was installed into with the program.
  StrCpy $INSTDIR "$EXEDIR"
  Call CloseKovantiFirst
  MessageBox MB_YESNO|MB_ICONQUESTION "$(ConfirmRemove)" /SD IDYES IDYES confirmed
  SetErrorLevel 1
  Quit
  confirmed:
FunctionEnd
