SuperStrict

Import brl.linkedlist

Type TShape Abstract
	Field name:String

	Method Area:Double() Abstract

	Method Describe:String()
		If Area() > 100 Then
			Return name + " (large)"
		ElseIf Area() > 10
			Return name + " (medium)"
		End If
		Return name
	End Method
End Type

Type TSquare Extends TShape
	Field side:Double

	Method Area:Double()
		Return side * side
	End Method
End Type

Function Total:Double(shapes:TList)
	Local sum:Double
	For Local s:TShape = EachIn shapes
		Select s.name
			Case "skip"
				Continue
			Default
				sum :+ s.Area()
		End Select
	Next
	Local i:Int = 0
	While i < 3
		i :+ 1
	Wend
	Repeat
		i :- 1
	Until i = 0
	Try
		Throw "x"
	Catch e:String
		Print e
	End Try
	Return sum
End Function

Extern
	Function puts:Int(text$z)
End Extern
