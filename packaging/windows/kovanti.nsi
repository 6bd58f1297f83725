; SPDX-License-Identifier: GPL-3.0-or-later
; Kovanti's installer: the program folder into "Kovanti" under the program-files folder Windows
; gives a 32-bit program, Start-menu entries for the program and its Readme, optionally a
; Startup entry, and an uninstaller registered with the system. Speaks Japanese or English after
; the system's language. Runs silently with /S (/STARTUP adds the Startup entry).
; It never touches a running Kovanti, and it replaces the program whole or not at all: the
; uninstaller does the same (uninstall.nsi, built first).
; makensis -DVERSION=... -DOUTFILE=... -DFILES=<folder with program-files.nsh>
;          -DUNINSTALLER=<uninstall.exe> -DSIZE_KB=... -DICON=... [-DTARGET=x86-unicode] kovanti.nsi
!ifndef TARGET
  !define TARGET x86-unicode
!endif
; A 32-bit installer for the 32-bit program: $PROGRAMFILES is C:\Program Files on 32-bit Windows
; and C:\Program Files (x86) on 64-bit Windows, and its registry writes go to the 32-bit view,
; where Windows lists a 32-bit program's uninstaller.
Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "${FILES}/program-files.nsh"

Name "Kovanti ${VERSION}"
OutFile "${OUTFILE}"
; The fixed folder the program knows: where it cannot write there, it keeps each user's kvt.ini
; and Logs in the user's own data folder and reads them from there. An upgrade goes where the
; installed copy is.
InstallDir "$PROGRAMFILES\Kovanti"
InstallDirRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kovanti" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
; A file that cannot be written is told and undone below, never asked about one by one.
SetOverwrite try

!define MUI_ICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartKovanti
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
; The first language is the one used when the system's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

!include "${__FILEDIR__}/common.nsh"

LangString NeedsWindows10 ${LANG_ENGLISH} "Kovanti needs Windows 10 or later."
LangString NeedsWindows10 ${LANG_JAPANESE} "Kovanti には Windows 10 以降が必要です。"
LangString StartWithWindows ${LANG_ENGLISH} "Start Kovanti when Windows starts"
LangString StartWithWindows ${LANG_JAPANESE} "Windows の起動時に Kovanti を起動する"
LangString NotInstalled ${LANG_ENGLISH} "Kovanti could not be installed: $Failed could not be replaced. Nothing was changed."
LangString NotInstalled ${LANG_JAPANESE} "Kovanti をインストールできませんでした。$Failed を置き換えられませんでした。何も変更されていません。"

!macro MakeFolder PATH
  CreateDirectory "$INSTDIR\${PATH}"
!macroend

!macro PutDown PATH SOURCE
  ${If} $Failed == ""
    ClearErrors
    File "/oname=$INSTDIR\${PATH}" "${SOURCE}"
    ${If} ${Errors}
      StrCpy $Failed "$INSTDIR\${PATH}"
    ${EndIf}
  ${EndIf}
!macroend

Section "Kovanti" ProgramSection
  SectionIn RO
  SetShellVarContext all
  ; Kovanti may have been started since the installer began.
  Call CloseKovantiFirst
  !insertmacro ProgramFiles CheckFree
  !insertmacro CheckFree "uninstall.exe" "${UNINSTALLER}"

  CreateDirectory "$INSTDIR"
  StrCpy $Failed ""
  StrCpy $PutDown 0
  !insertmacro ProgramFiles SetAside
  !insertmacro SetAside "uninstall.exe" "${UNINSTALLER}"
  ${If} $Failed == ""
    StrCpy $PutDown 1
    !insertmacro ProgramFolders MakeFolder
    !insertmacro ProgramFiles PutDown
    !insertmacro PutDown "uninstall.exe" "${UNINSTALLER}"
  ${EndIf}
  ${If} $Failed != ""
    Call PutPreviousBack
    DetailPrint "$(NotInstalled)"
    MessageBox MB_OK|MB_ICONSTOP "$(NotInstalled)" /SD IDOK
    SetErrorLevel ${Refused}
    Abort
  ${EndIf}
  !insertmacro ProgramFiles DropPrevious
  !insertmacro DropPrevious "uninstall.exe" "${UNINSTALLER}"

  CreateShortcut "${StartMenuLink}" "$INSTDIR\kovanti.exe"
  CreateShortcut "${ReadmeLink}" "$INSTDIR\Readme.txt"
  WriteRegStr HKLM "${UninstallKey}" "DisplayName" "Kovanti"
  WriteRegStr HKLM "${UninstallKey}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UninstallKey}" "Publisher" "Kovanti developers"
  WriteRegStr HKLM "${UninstallKey}" "DisplayIcon" "$INSTDIR\kovanti.exe"
  WriteRegStr HKLM "${UninstallKey}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UninstallKey}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UninstallKey}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ; What Settings > Apps shows as the size, in KiB: the program's files, not the user's.
  WriteRegDWORD HKLM "${UninstallKey}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UninstallKey}" "NoModify" 1
  WriteRegDWORD HKLM "${UninstallKey}" "NoRepair" 1
SectionEnd

; Every user's Startup folder, as the program is installed for every user.
Section /o "$(StartWithWindows)" StartupSection
  SetShellVarContext all
  CreateShortcut "${StartupLink}" "$INSTDIR\kovanti.exe"
SectionEnd

; An upgrade whose operator took the choice away removes the Startup entry.
Section "-StartupChoice"
  ${IfNot} ${SectionIsSelected} ${StartupSection}
    SetShellVarContext all
    Delete "${StartupLink}"
  ${EndIf}
SectionEnd

; Once, whichever way the install failed.
Function PutPreviousBack
  !insertmacro ProgramFiles PutBack
  !insertmacro PutBack "uninstall.exe" "${UNINSTALLER}"
  !insertmacro ProgramFoldersDeepestFirst RemoveEmptyFolder
  RMDir "$INSTDIR"
  StrCpy $PutDown 0
FunctionEnd

; A write that failed inside File itself (a full disk) ends the section on its own.
Function .onInstFailed
  ${If} $PutDown = 1
    Call PutPreviousBack
  ${EndIf}
FunctionEnd

; The installer runs as an administrator; Explorer starts the program as the user who is
; logged on, who keeps kvt.ini and the logs in their own folder.
Function StartKovanti
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\kovanti.exe"'
FunctionEnd

; Qt 6, which the program is built on, runs on Windows 10 and later only.
Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "$(NeedsWindows10)" /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  Call CloseKovantiFirst
  ; An upgrade keeps the choice of starting with Windows; /STARTUP makes it.
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/STARTUP" $R1
  ${IfNot} ${Errors}
  ${OrIf} ${FileExists} "${StartupLink}"
    !insertmacro SelectSection ${StartupSection}
  ${EndIf}
FunctionEnd
