#pragma once

namespace orvessa::test {

// While it lives, a test running as root acts with the rights of an ordinary user ("nobody"),
// so that permissions are checked as they are for the people who run the program, and the files
// it makes belong to that user. For anyone but root it changes nothing.
class OrdinaryUser {
 public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool wasRoot_ = false;
};

}  // namespace orvessa::test
