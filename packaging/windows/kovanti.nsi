; SPDX-License-Identifier: GPL-3.0-or-later
; Kovanti's installer: the program folder into "C:\Program Files\Kovanti", a Start-menu entry,
; and an uninstaller registered with the system. Runs silently with /S.
; makensis -DVERSION=... -DOUTFILE=... -DFILES=<folder with install-files.nsh> -DICON=... kovanti.nsi
; A 64-bit installer for the 64-bit program: it sees the 64-bit registry and program-files folder.
Target amd64-unicode
SetCompressor /SOLID lzma

Name "Kovanti ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
; The fixed folder the program knows: where it cannot write there, it keeps each user's kvt.ini
; and Logs in the user's own data folder and reads them from there.
InstallDir "$PROGRAMFILES64\Kovanti"
RequestExecutionLevel admin
ShowInstDetails show

!define UninstallKey "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kovanti"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
