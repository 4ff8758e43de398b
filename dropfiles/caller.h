// The caller record: the one record of the caller and the line, filled by a drop-file reader and
// written back by the matching writer; its time fields and invariants.
#pragma once

#include <cstdint>
#include <string>

#include "base/clock.h"

namespace dropfiles {

// Which drop file the caller came in (dropfiles/formats.h has a row for each).
enum DropFileKind : int16_t {
  kNone = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kReservedKind = 5,  // never assigned; writes nothing back
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kTribbsSys = 10,
};

struct Caller {
  // Working fields.
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string alias;
  std::string city;
  std::string password;
  std::string homePhone;
  std::string dataPhone;
  std::string birthDate;
  int16_t userRecordNumber = 0;
  int32_t securityLevel = 0;
  bool sysopPrivilege = false;
  int16_t timesOn = 0;
  std::string lastCallDate;
  int32_t uploads = 0;
  int32_t downloads = 0;
  std::string expertMode;
  std::string defaultProtocol;
  int16_t pageLength = 0;
  int16_t timeLimit = 0;
  int16_t timeAdjustment = 0;
  int16_t timeLeft = 0;
  int16_t minutesUsed = 0;
  int16_t loginMinute = 0;
  std::string loginTime;
  int16_t doorStartMinute = 0;
  int16_t minutesInDoor = 0;
  int16_t nodeNumber = 0;
  int16_t comPort = 0;
  bool localMode = false;
  std::string connectSpeed;
  std::string portSpeed;
  bool errorCorrecting = false;
  bool ansi = false;
  bool color = false;
  bool localDisplay = false;
  bool printerOn = false;
  bool pageBell = false;
  bool callerAlarm = false;
  std::string sysopNext;
  std::string logoffFlag;
  bool loggingOff = false;
  std::string dropFilePath;
  int16_t dropFileKind = kNone;
  std::string sysopName;
  std::string sysopFirstName;
  std::string sysopLastName;

  // Kept fields: they travel from a reader to its writer.
  std::string comPortText;
  std::string doorSysSpeedText;
  int16_t dataBits = 0;
  std::string secondsLeftText;
  std::string graphicsText;
  std::string conferencesText;
  std::string conferenceText;
  std::string expirationDate;
  int32_t dailyDownloadK = 0;
  int32_t dailyDownloadLimitK = 0;
  std::string mainDirectory;
  std::string genDirectory;
  std::string doorSysSysopName;
  std::string eventTime;
  std::string ansiNgText;
  std::string recordLockingText;
  int16_t defaultColor = 0;
  int16_t timeCredits = 0;
  std::string newFilesScanDate;
  std::string lastCallTime;
  int32_t dailyFileLimit = 0;
  int32_t filesDownloadedToday = 0;
  int32_t uploadK = 0;
  int32_t downloadK = 0;
  std::string comment;
  int16_t doorsOpened = 0;
  int32_t messagesLeft = 0;
  int32_t messagesRead = 0;
  std::string nodeChatStatus;
  std::string languageExtension;
  int32_t downloadBytesAllowed = 0;
  int16_t timeAllowed = 0;
  int32_t dailyDownloadBytes = 0;
  int32_t totalDownloadBytes = 0;
  int32_t totalUploadBytes = 0;
  int16_t minutesUsedToday = 0;
  int16_t lastConference = 0;
  int16_t deleteFlag = 0;
  int16_t usersSysVersion = 0;
  std::string usersFilePath;
  std::string callerLogPath;
  std::string dropBbsName;
  std::string dorinfoSysopFirstName;
  std::string dorinfoSysopLastName;
  std::string baudLineText;
  std::string dorinfoLine13Text;
  std::string loginTimeText;
  std::string lastCallText;
  std::string connectionTypeText;
  std::string connectText;
  std::string callInfoLine10Text;
  int32_t callInfoLine16Value = 0;
  std::string callInfoLine24Text;
  std::string callInfoLine32Text;
  std::string callInfoLine34Text;
  std::string callInfoLine27Text;
  std::string callInfoLine36Text;
  std::string ansiText;
  int32_t loginSeconds = 0;
  int32_t sfdoorsLine8Value = 0;
  int32_t sfdoorsLine16Value = 0;
  int32_t sfdoorsLine25Value = 0;
  std::string sfdoorsLine9Text;
  std::string sfdoorsLine17Text;
  std::string sfdoorsLine18Text;
  std::string sfdoorsLine19Text;
  std::string sfdoorsLine20Text;
  std::string sfdoorsLine22Text;
  std::string sfdoorsLine23Text;
  std::string userInfoLine9Text;
  std::string userInfoLine12Text;
  int16_t userInfoLine11Value = 0;
  int16_t userInfoLine13Value = 0;
  int32_t userInfoLine17Value = 0;
  int32_t userInfoLine18Value = 0;
  std::string rtsCtsText;

  // Byte buffers of the PCBoard records read at start-up, written back with only the
  // listed fields replaced.
  std::string pcboardSysRecord;
  std::string pcboardUserRecord;
  std::string usersSysRecord;
};

// True for the two PCBoard kinds (PCBOARD.SYS and USERS.SYS), which have a sysop-next flag.
bool isPcboard(const Caller& c);

// Recomputes minutesInDoor, minutesUsed and timeLeft for the minute of the day `now`.
void refreshTimes(Caller& c, int16_t now);

// Applies the two invariants after a reader ran: localMode exactly when connectSpeed is
// "LOCAL", and firstName from userName when it is empty.
void applyInvariants(Caller& c);

// Fills the values of a local call (no BBS, no drop file) at time `now`.
void setLocalValues(Caller& c, const base::LocalTime& now);

}  // namespace dropfiles
