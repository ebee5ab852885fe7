; The Vrexion installer: installs for the current player only (no
; administrator rights), adds a Start-menu entry and, when chosen, a desktop
; shortcut, and an uninstaller that leaves the player's records behind.
; Built by package.sh: makensis -DVERSION=.. -DSOURCE_DIR=.. -DUNINSTALL_LIST=.. -DOUT_FILE=..
; A 64-bit installer for a 64-bit game (it also runs where only 64-bit
; programs can, as under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

Name "Vrexion ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\Vrexion"
InstallDirRegKey HKCU "Software\Vrexion" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vrexion"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vrexion.exe"
!insertmacro MUI_PAGE_LICENSE "${SOURCE_DIR}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Vrexion (required)" SectionGame
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${SOURCE_DIR}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder.
  CreateShortcut "$SMPROGRAMS\Vrexion.lnk" "$INSTDIR\vrexion.exe" "" "$INSTDIR\vrexion.exe" 0
  WriteRegStr HKCU "Software\Vrexion" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vrexion"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Vrexion team"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vrexion.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Desktop shortcut" SectionDesktop
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Vrexion.lnk" "$INSTDIR\vrexion.exe" "" "$INSTDIR\vrexion.exe" 0
SectionEnd

; Removes what was installed, file by file: the player's records in System
; (the save record, settings, kept replays, stage files) stay, and so does
; the folder that holds them.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Vrexion.lnk"
  Delete "$DESKTOP\Vrexion.lnk"
!include "${UNINSTALL_LIST}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Vrexion"
SectionEnd
