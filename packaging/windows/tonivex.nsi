; The Windows installer of Tonivex and Mirelta, built by
; scripts/windows-package:
;   makensis -DVERSION=2.0.0 -DSTAGE=<folder of the files> -DOUTFILE=<setup.exe> tonivex.nsi
; It installs for the current user (no administrator rights asked): the
; programs into %LOCALAPPDATA%\Programs\Tonivex, shortcuts into the user's
; Start menu. Both programs keep their settings, profiles and measurements
; in the folder they start in; the shortcuts start them in Documents\Tonivex,
; which the uninstaller leaves alone. The uninstaller removes exactly the
; files listed here, and the install folder only when nothing else is left
; in it.
Unicode true
; A 64-bit installer for 64-bit programs: it also runs where only 64-bit
; Windows programs can (Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=...)"
!endif
!ifndef STAGE
  !error "STAGE is not defined (makensis -DSTAGE=...)"
!endif
!ifndef OUTFILE
  !define OUTFILE "Tonivex-${VERSION}-setup.exe"
!endif

!include "MUI2.nsh"

!define PRODUCT "Tonivex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tonivex"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" ""

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Programs" SecPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\Tonivex.exe"
  File "${STAGE}\Mirelta.exe"
  File "${STAGE}\tonivex-cli.exe"
  File "${STAGE}\CM1000.DLL"
  File "${STAGE}\zlib1.dll"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\color"
  File "${STAGE}\color\FOGRA39L.ti3"
  File "${STAGE}\color\TR003.ti3"
  File "${STAGE}\color\COPYRIGHT.txt"

  ; The folder the programs work in: created, never removed.
  CreateDirectory "$DOCUMENTS\${PRODUCT}"
  SetOutPath "$DOCUMENTS\${PRODUCT}"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Tonivex.lnk" "$INSTDIR\Tonivex.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Mirelta.lnk" "$INSTDIR\Mirelta.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\README.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk" "$INSTDIR\Uninstall.exe"

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tonivex.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Tonivex.exe"
  Delete "$INSTDIR\Mirelta.exe"
  Delete "$INSTDIR\tonivex-cli.exe"
  Delete "$INSTDIR\CM1000.DLL"
  Delete "$INSTDIR\zlib1.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\color\FOGRA39L.ti3"
  Delete "$INSTDIR\color\TR003.ti3"
  Delete "$INSTDIR\color\COPYRIGHT.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Without /r: a folder holding anything the user put there stays.
  RMDir "$INSTDIR\color"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\Tonivex.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Mirelta.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\README.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
