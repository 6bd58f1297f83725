; SPDX-License-Identifier: GPL-3.0-or-later
; Kovanti's installer: the program folder into "Kovanti" under the program-files folder Windows
; gives a 32-bit program, a Start-menu entry, and an uninstaller registered with the system.
; Speaks Japanese or English after the system's language. Runs silently with /S.
; makensis -DVERSION=... -DOUTFILE=... -DFILES=<folder with install-files.nsh> -DICON=...
;          [-DTARGET=x86-unicode] kovanti.nsi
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

Name "Kovanti ${VERSION}"
OutFile "${OUTFILE}"
; The fixed folder the program knows: where it cannot write there, it keeps each user's kvt.ini
; and Logs in the user's own data folder and reads them from there.
InstallDir "$PROGRAMFILES\Kovanti"
RequestExecutionLevel admin
ShowInstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UninstallKey "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kovanti"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one used when the system's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString NeedsWindows10 ${LANG_ENGLISH} "Kovanti needs Windows 10 or later."
LangString NeedsWindows10 ${LANG_JAPANESE} "Kovanti には Windows 10 以降が必要です。"

; Qt 6, which the program is built on, runs on Windows 10 and later only.
Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "$(NeedsWindows10)" /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
FunctionEnd

Section "Kovanti"
  SetShellVarContext all
  !include "${FILES}/install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kovanti.lnk" "$INSTDIR\kovanti.exe"
  WriteRegStr HKLM "${UninstallKey}" "DisplayName" "Kovanti"
  WriteRegStr HKLM "${UninstallKey}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UninstallKey}" "Publisher" "Kovanti developers"
  WriteRegStr HKLM "${UninstallKey}" "DisplayIcon" "$INSTDIR\kovanti.exe"
  WriteRegStr HKLM "${UninstallKey}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UninstallKey}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UninstallKey}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UninstallKey}" "NoModify" 1
  WriteRegDWORD HKLM "${UninstallKey}" "NoRepair" 1
SectionEnd

; Takes away what the installer put down; the settings and logs a user kept here stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kovanti.lnk"
  !include "${FILES}/uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UninstallKey}"
SectionEnd
