; SPDX-License-Identifier: GPL-3.0-or-later
; What the installer and the uninstaller share: the uninstall entry, the two checks made before
; any file is touched (no Kovanti runs; no file of the program is held open), and the steps that
; change the program's files as one piece: each file is first set aside beside itself as
; "<name>.previous"; only when every step went through are those dropped, and otherwise every
; file is put back as it was. The files are listed by program-files.nsh, which scripts/build-windows
; writes: "!insertmacro ProgramFiles STEP" runs STEP on each as STEP PATH SOURCE, PATH under the
; install folder, SOURCE where makensis finds it.
!include "LogicLib.nsh"

!define UninstallKey "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kovanti"
!define StartMenuLink "$SMPROGRAMS\Kovanti.lnk"
!define ReadmeLink "$SMPROGRAMS\Kovanti Readme.lnk"
!define StartupLink "$SMSTARTUP\Kovanti.lnk"

; Exit status of a run that changed nothing because Kovanti runs or a file could not be changed.
!define Refused 2

LangString KovantiRuns ${LANG_ENGLISH} "Kovanti is running. Close every Kovanti window, then choose Retry."
LangString KovantiRuns ${LANG_JAPANESE} "Kovanti が実行中です。Kovanti のウィンドウをすべて閉じてから [再試行] を選んでください。"
LangString FileInUse ${LANG_ENGLISH} "$R9 is in use and cannot be changed. Close the program that uses it, then choose Retry."
LangString FileInUse ${LANG_JAPANESE} "$R9 は使用中のため変更できません。使用しているプログラムを閉じてから [再試行] を選んでください。"

Var Failed ; the first file that could not be set aside, put down or put back
Var PutDown ; 1 once new files are being put down: a file without a ".previous" is then a new one

; A run of Kovanti holds one of its named mutexes in the session ("Local\Kovanti" on EchoLink,
; "Local\Kovanti-manual" in manual mode) until it ends, however it ends. $R8 := 1 while any runs.
!macro MutexExists NAME
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${NAME}") i.r0 ?e'
  Pop $1
  ${If} $0 <> 0
    System::Call 'kernel32::CloseHandle(i r0)'
    StrCpy $R8 1
  ${ElseIf} $1 = 5 ; ERROR_ACCESS_DENIED: it exists, made by a user we may not open it for
    StrCpy $R8 1
  ${EndIf}
!macroend

Function KovantiRuns
  Push $0
  Push $1
  StrCpy $R8 0
  !insertmacro MutexExists "Local\Kovanti"
  !insertmacro MutexExists "Local\Kovanti-manual"
  Pop $1
  Pop $0
FunctionEnd

; Asks until no Kovanti runs; Cancel, or a silent run, ends here with nothing changed.
Function CloseKovantiFirst
  ${Do}
    Call KovantiRuns
    ${If} $R8 = 0
      Return
    ${EndIf}
    DetailPrint "$(KovantiRuns)"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(KovantiRuns)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${Refused}
    Quit
    retry:
  ${Loop}
FunctionEnd

; The file $R9 is free when it is missing or this run alone can open it: deleting or replacing
; it then cannot fail half-way. A file some program holds open asks as above.
Function CheckFree
  Push $0
  Push $1
  ${Do}
    ; DELETE access, sharing nothing, for an existing file only. Handles fit in 32 bits.
    System::Call 'kernel32::CreateFileW(w R9, i 0x00010000, i 0, i 0, i 3, i 0, i 0) i.r0 ?e'
    Pop $1
    ${If} $0 <> -1
      System::Call 'kernel32::CloseHandle(i r0)'
      ${Break}
    ${EndIf}
    ${If} $1 = 2 ; ERROR_FILE_NOT_FOUND
    ${OrIf} $1 = 3 ; ERROR_PATH_NOT_FOUND
      ${Break}
    ${EndIf}
    DetailPrint "$(FileInUse)"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(FileInUse)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${Refused}
    Quit
    retry:
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

!macro CheckFree PATH SOURCE
  StrCpy $R9 "$INSTDIR\${PATH}"
  Call CheckFree
!macroend

!macro SetAside PATH SOURCE
  ${If} $Failed == ""
    ClearErrors
    Delete "$INSTDIR\${PATH}.previous"
    ${If} ${FileExists} "$INSTDIR\${PATH}"
      Rename "$INSTDIR\${PATH}" "$INSTDIR\${PATH}.previous"
    ${EndIf}
    ${If} ${Errors}
      StrCpy $Failed "$INSTDIR\${PATH}"
    ${EndIf}
  ${EndIf}
!macroend

!macro PutBack PATH SOURCE
  ClearErrors
  ${If} ${FileExists} "$INSTDIR\${PATH}.previous"
    Delete "$INSTDIR\${PATH}"
    Rename "$INSTDIR\${PATH}.previous" "$INSTDIR\${PATH}"
  ${ElseIf} $PutDown = 1
    Delete "$INSTDIR\${PATH}"
  ${EndIf}
  ${If} ${Errors}
    DetailPrint "could not put back $INSTDIR\${PATH}"
  ${EndIf}
!macroend

!macro DropPrevious PATH SOURCE
  Delete /REBOOTOK "$INSTDIR\${PATH}.previous"
!macroend

!macro RemoveEmptyFolder PATH
  RMDir "$INSTDIR\${PATH}"
!macroend
