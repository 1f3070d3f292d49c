#include "platform/automation/Error.h"

#include <unordered_map>

namespace automation {

Error::Error(long number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

std::string StandardDescription(long number) {
  static const std::unordered_map<long, const char*> texts = {
      {err::InvalidProcedureCall, "Invalid procedure call or argument"},
      {err::Overflow, "Overflow"},
      {err::OutOfMemory, "Out of memory"},
      {err::SubscriptOutOfRange, "Subscript out of range"},
      {err::TypeMismatch, "Type mismatch"},
      {err::FileNotFound, "File not found"},
      {err::PathFileAccess, "Path/File access error"},
      {err::PathNotFound, "Path not found"},
      {err::ObjectNotSet, "Object variable or With block variable not set"},
      {err::InvalidUseOfNull, "Invalid use of Null"},
      {err::InvalidPropertyValue, "Invalid property value"},
      {err::SetNotAtRunTime, "Property cannot be set at run time"},
      {err::GetNotAtRunTime, "Property cannot be read at run time"},
      {err::ObjectRequired, "Object required"},
      {err::CannotCreateObject, "Component can't create object"},
      {err::KeyAlreadyAssociated,
       "This key is already associated with an element of this collection"},
      {err::ClassNotAvailable, "Class not available"},
      {err::ClassNotRegistered, "Class not registered"},
      {err::InvalidClassString, "Invalid class string"},
      {err::ParamNotFound, "Parameter not found"},
  };
  auto it = texts.find(number);
  if (it != texts.end()) return it->second;
  return "Application-defined or object-defined error";
}

void Raise(long number) {
  throw Error(number, StandardDescription(number));
}

void Raise(long number, std::string description) {
  throw Error(number, std::move(description));
}

}  // namespace automation
